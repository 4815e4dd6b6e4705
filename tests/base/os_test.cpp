// The OS module's file and folder services where they differ from the plain system calls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/os.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::ScratchFolder;

// How the POSIX paths split and join: the core cuts no path itself.
TEST(OsPaths, SplitAtTheLastSeparatorKeepingTheRoot) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        bool absolute;
    } cases[] = {
        {"/photos/a.jpg", "/photos", "a.jpg", true},
        {"/a/b/c/d.bmp", "/a/b/c", "d.bmp", true},
        {"/a.jpg", "/", "a.jpg", true},
        {"/photos/", "/photos", "", true},
        {"/", "/", "", true},
        {"a.jpg", "", "a.jpg", false},
        {"sub/a.jpg", "sub", "a.jpg", false},
        {"", "", "", false},
        {"C:\\photos\\a.jpg", "", "C:\\photos\\a.jpg", false},  // a backslash is a name's byte here
    };
    for (const Case& c : cases) {
        std::string_view path(c.path);
        os::PathSplit split = os::splitPath(path);
        EXPECT_EQ(path.substr(0, split.folderEnd), c.folder) << c.path;
        EXPECT_EQ(path.substr(split.nameStart), c.name) << c.path;
        EXPECT_EQ(os::isAbsolutePath(path), c.absolute) << c.path;
    }
    EXPECT_TRUE(os::isPathSeparator('/'));
    EXPECT_FALSE(os::isPathSeparator('\\'));
}

TEST(OsPaths, JoinRefusesWhatDoesNotFitNeverCuts) {
    struct Case {
        const char* folder;
        const char* name;
        std::size_t room;
        const char* joined;  // nullptr: refused
    } cases[] = {
        {"/photos", "a.jpg", 64, "/photos/a.jpg"},
        {"/", "a.jpg", 64, "/a.jpg"},            // the root's separator is not doubled
        {"/photos/", "a.jpg", 64, "/photos/a.jpg"},
        {"", "Glimmora.ini", 64, "/Glimmora.ini"},  // no folder: the root
        {"/f", "n.jpg", 9, "/f/n.jpg"},           // 8 bytes and the terminator: just fits
        {"/f", "n.jpg", 8, nullptr},
        {"/f", "n.jpg", 0, nullptr},
    };
    for (const Case& c : cases) {
        std::array<char, 64> to;
        to.fill('x');
        bool joined = os::joinPath(std::span<char>(to.data(), c.room), c.folder, c.name);
        EXPECT_EQ(joined, c.joined != nullptr) << c.folder << " " << c.room;
        if (c.joined) {
            EXPECT_STREQ(to.data(), c.joined);
        } else if (c.room > 0) {
            EXPECT_EQ(to[0], '\0') << "a refused path leaves an empty string";
        }
        if (c.room < to.size()) {
            EXPECT_EQ(to[c.room], 'x') << "nothing past the room is touched";
        }
    }
}

// Only regular files open for reading: a folder or a named pipe (which would block the open
// until a writer came) named like a photo or a settings file is refused at once.
TEST(Os, OnlyRegularFilesOpenForReading) {
    ScratchFolder scratch;
    std::string file = scratch.write("a.jpg", "abc");
    std::string folder = scratch.makeFolder("x.jpg");
    std::string pipe = scratch / "p.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    os::File opened = os::openForReading(file.c_str());
    ASSERT_TRUE(opened);
    char bytes[8] = {};
    EXPECT_EQ(os::readBytes(opened, bytes, sizeof bytes), 3u);
    EXPECT_STREQ(bytes, "abc");
    EXPECT_EQ(os::fileSize(opened), 3);
    EXPECT_FALSE(os::openForReading(folder.c_str()));
    EXPECT_FALSE(os::openForReading(pipe.c_str()));
    EXPECT_FALSE(os::openForReading((scratch / "missing.jpg").c_str()));
}

TEST(Os, ACurrentDirectoryTooLongForTheBufferIsRefusedNotCut) {
    ScratchFolder scratch;
    ASSERT_TRUE(os::setCurrentDirectory(scratch.path().c_str()));
    std::string buffer(scratch.path().size() + 1, 'x');
    EXPECT_TRUE(os::getCurrentDirectory(buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.c_str()), scratch.path());
    EXPECT_FALSE(os::getCurrentDirectory(buffer.data(), scratch.path().size()));
    EXPECT_STREQ(buffer.c_str(), "");
}

// The search keeps only the first `limit` names of the order, yet the same ones a full sort
// would give, and still counts every match.
TEST(Os, FindMatchingNamesKeepsTheFirstNamesOfTheOrderAndCountsEveryMatch) {
    ScratchFolder scratch;
    std::vector<std::string> made;
    for (int i = 0; i < 120; ++i) {
        // Made in a scrambled order, with mixed case and names equal but for case.
        int k = (i * 37) % 120;
        char name[32];
        std::snprintf(name, sizeof name, k % 3 == 0 ? "P%03d.JPG" : k % 3 == 1 ? "p%03d.jpg" : "_%03d.Jpg", k / 2);
        made.push_back(scratch.write(name));
    }
    scratch.write("\xC3\xA4.jpg");
    scratch.makeFolder("x.jpg");
    scratch.write("a.bmp");
    scratch.write("b.jpeg");
    ASSERT_TRUE(os::setCurrentDirectory(scratch.path().c_str()));

    os::MatchingNames all = os::findMatchingNames(".jpg", SIZE_MAX);
    ASSERT_EQ(all.matched, all.first.size());
    ASSERT_GT(all.matched, 100u);
    EXPECT_TRUE(std::is_sorted(all.first.begin(), all.first.end(),
                               [](const std::string& a, const std::string& b) { return os::ntfsNameLess(a, b); }));
    EXPECT_EQ(all.first.back(), "\xC3\xA4.jpg");
    for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(50), all.matched - 1,
                              all.matched, all.matched + 7}) {
        SCOPED_TRACE(limit);
        os::MatchingNames some = os::findMatchingNames(".jpg", limit);
        EXPECT_EQ(some.matched, all.matched);
        std::vector<std::string> expected(all.first.begin(), all.first.begin() + std::min(limit, all.matched));
        EXPECT_EQ(some.first, expected);
    }
    EXPECT_EQ(os::findMatchingNames(".png", 10).matched, 0u);
}

}  // namespace
}  // namespace glimmora
