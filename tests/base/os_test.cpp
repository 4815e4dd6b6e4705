// The OS module's file and folder services where they differ from the plain system calls.
#include <gtest/gtest.h>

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

// Only regular files open for reading: a folder named like a photo or a settings file is refused.
TEST(Os, OnlyRegularFilesOpenForReading) {
    ScratchFolder scratch;
    std::string file = scratch.write("a.jpg", "abc");
    std::string folder = scratch.makeFolder("x.jpg");

    os::File opened = os::openForReading(file.c_str());
    ASSERT_TRUE(opened);
    char bytes[8] = {};
    EXPECT_EQ(os::readBytes(opened, bytes, sizeof bytes), 3u);
    EXPECT_STREQ(bytes, "abc");
    EXPECT_EQ(os::fileSize(opened), 3);
    EXPECT_FALSE(os::openForReading(folder.c_str()));
    EXPECT_FALSE(os::openForReading((scratch / "missing.jpg").c_str()));
}

// A folder is entered only in name: the one a path leads to, as the system names it, when the
// process could enter it; the current directory never moves.
TEST(Os, EnterableFolderNamesTheFolderAPathLeadsToAndMovesNothing) {
    ScratchFolder scratch;
    scratch.write("photos/a.jpg");
    const std::string here = os::currentDirectory();
    ASSERT_FALSE(here.empty());
    struct Case {
        const char* what;
        std::string path;
        std::string folder;  // "": none
    } cases[] = {
        {"a folder", scratch / "photos", scratch / "photos"},
        {"the same folder by a way round", scratch / "photos/../photos/.", scratch / "photos"},
        {"a file", scratch / "photos/a.jpg", ""},
        {"nothing there", scratch / "missing", ""},
        {"a relative path, taken from nothing", "photos", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(os::enterableFolder(c.path), c.folder);
        EXPECT_EQ(os::currentDirectory(), here);
    }
}

TEST(Os, AbsoluteFromJoinsARelativePathToItsBaseAndRefusesWhatDoesNotFit) {
    const std::string base = testing::systemPath("/photos");
    struct Case {
        const char* what;
        std::string base, path;
        std::string absolute;  // "": refused
    } cases[] = {
        {"a name, below the base", base, "a.jpg", testing::systemPath("/photos/a.jpg")},
        {"an absolute path, as it is", base, testing::systemPath("/other/b.jpg"), testing::systemPath("/other/b.jpg")},
        {"a relative base", "relative", "a.jpg", ""},
        {"longer than a path can be", base, std::string(os::kPathSize, 'n'), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(os::absoluteFrom(c.base, c.path), c.absolute) << c.what;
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
    os::MatchingNames all = os::findMatchingNames(scratch.path(), ".jpg", SIZE_MAX);
    ASSERT_EQ(all.matched, all.first.size());
    ASSERT_GT(all.matched, 100u);
    EXPECT_TRUE(std::is_sorted(all.first.begin(), all.first.end(),
                               [](const std::string& a, const std::string& b) { return os::ntfsNameLess(a, b); }));
    EXPECT_EQ(all.first.back(), "\xC3\xA4.jpg");
    for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(50), all.matched - 1,
                              all.matched, all.matched + 7}) {
        SCOPED_TRACE(limit);
        os::MatchingNames some = os::findMatchingNames(scratch.path(), ".jpg", limit);
        EXPECT_EQ(some.matched, all.matched);
        std::vector<std::string> expected(all.first.begin(), all.first.begin() + std::min(limit, all.matched));
        EXPECT_EQ(some.first, expected);
    }
    EXPECT_EQ(os::findMatchingNames(scratch.path(), ".png", 10).matched, 0u);
}

}  // namespace
}  // namespace glimmora
