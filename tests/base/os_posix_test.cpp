// The OS module on POSIX systems: its paths, and what only POSIX has.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/os.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

// How the POSIX paths split and join: the core cuts no path itself.
TEST(OsPaths, SplitAtTheLastSeparatorKeepingTheRoot) {
    struct Case {
        const char* what;
        const char* path;
        const char* folder;
        const char* name;
        bool absolute;
    } cases[] = {
        {"a photo in a folder", "/photos/a.jpg", "/photos", "a.jpg", true},
        {"folders within folders", "/a/b/c/d.bmp", "/a/b/c", "d.bmp", true},
        {"a photo at the root: the root keeps its separator", "/a.jpg", "/", "a.jpg", true},
        {"a folder ending in a separator: no name", "/photos/", "/photos", "", true},
        {"the root alone", "/", "/", "", true},
        {"a bare name: no folder", "a.jpg", "", "a.jpg", false},
        {"a relative path", "sub/a.jpg", "sub", "a.jpg", false},
        {"nothing", "", "", "", false},
        {"a Windows path: a backslash is a name's byte here", "C:\\photos\\a.jpg", "", "C:\\photos\\a.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string_view path(c.path);
        os::PathSplit split = os::splitPath(path);
        EXPECT_EQ(path.substr(0, split.folderEnd), c.folder);
        EXPECT_EQ(path.substr(split.nameStart), c.name);
        EXPECT_EQ(os::isAbsolutePath(path), c.absolute);
    }
    EXPECT_TRUE(os::isPathSeparator('/'));
    EXPECT_FALSE(os::isPathSeparator('\\'));
}

TEST(OsPaths, JoinRefusesWhatDoesNotFitNeverCuts) {
    struct Case {
        const char* what;
        const char* folder;
        const char* name;
        std::size_t room;
        const char* joined;  // nullptr: refused
    } cases[] = {
        {"a folder and a name", "/photos", "a.jpg", 64, "/photos/a.jpg"},
        {"the root: its separator not doubled", "/", "a.jpg", 64, "/a.jpg"},
        {"a folder ending in a separator", "/photos/", "a.jpg", 64, "/photos/a.jpg"},
        {"no folder: the root", "", "Glimmora.ini", 64, "/Glimmora.ini"},
        {"8 bytes and the terminator in 9: just fits", "/f", "n.jpg", 9, "/f/n.jpg"},
        {"one byte short: refused", "/f", "n.jpg", 8, nullptr},
        {"no room at all: refused", "/f", "n.jpg", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<char, 64> to;
        to.fill('x');
        bool joined = os::joinPath(std::span<char>(to.data(), c.room), c.folder, c.name);
        EXPECT_EQ(joined, c.joined != nullptr);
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

// A named pipe called like a photo would block the open until a writer came: refused at once.
TEST(Os, ANamedPipeIsRefusedAtOnce) {
    testing::ScratchFolder scratch;
    std::string pipe = scratch / "p.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(os::openForReading(pipe.c_str()));
}

}  // namespace
}  // namespace glimmora
