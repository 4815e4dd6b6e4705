// The OS module on POSIX systems: its paths, and what only POSIX has.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// A pid no process has: a child's, once it has ended and been waited for.
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A save removes the temporaries that saves of the same file left when they were killed (their
// process is gone), and nothing else that lies beside it.
TEST(ReplacingAFile, RemovesTheTemporariesOfKilledSavesAndNothingElse) {
    testing::ScratchFolder scratch;
    const std::string dead = std::to_string(endedProcessId());
    const std::string live = std::to_string(::getpid());
    const std::string target = scratch.write("install/Glimmora.ini", "/old");
    enum Kind { File, Folder, Link, OtherUsers };
    struct Case {
        std::string name;
        Kind kind;
        bool removed;
    } cases[] = {
        {".Glimmora.ini." + dead + ".1234567890", File, true},
        {".Glimmora.ini." + dead + ".00", File, true},
        {".Glimmora.ini." + live + ".1234567890", File, false},       // its save may be under way
        {".Exif.dta." + dead + ".1234567890", File, false},           // another file's: its own save's
        {".Glimmora.ini.x" + dead + ".1234567890", File, false},      // not a number
        {".Glimmora.ini.0" + dead + ".1234567890", File, false},      // not as a pid is written
        {".Glimmora.ini." + dead + ".12345678901234", File, false},   // too long for the time
        {".Glimmora.ini." + dead + ".12a", File, false},
        {".Glimmora.ini." + dead, File, false},
        {".Glimmora.ini." + dead + ".", File, false},
        {"Glimmora.ini." + dead + ".1234567890", File, false},
        {".Glimmora.ini." + dead + ".1234567890.bak", File, false},
        {".Glimmora.ini.0.1234567890", File, false},                  // 0 would be the process group
        {".Glimmora.ini." + dead + ".1234567891", Folder, false},
        {".Glimmora.ini." + dead + ".1234567892", Link, false},
        {".Glimmora.ini." + dead + ".1234567893", OtherUsers, false},
    };
    const std::string linked = scratch.write("linked", "kept");
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        const std::string path = scratch / ("install/" + c.name);
        if (c.kind == Folder) scratch.makeFolder("install/" + c.name);
        if (c.kind == Link) {
            ASSERT_EQ(::symlink(linked.c_str(), path.c_str()), 0);
        }
        // Another user's file can be made only by root.
        if (c.kind == File || (c.kind == OtherUsers && root)) scratch.write("install/" + c.name, "stale");
        if (c.kind == OtherUsers && root) {
            ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
        }
    }

    ASSERT_TRUE(os::replaceFile(target.c_str(), "/new", 4));
    EXPECT_EQ(testing::readFile(target), (std::vector<unsigned char>{'/', 'n', 'e', 'w'}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat info {};
        const bool there = ::lstat((scratch / ("install/" + c.name)).c_str(), &info) == 0;
        if (c.kind == OtherUsers && !root) continue;
        EXPECT_EQ(there, !c.removed);
    }
    EXPECT_EQ(testing::readFile(linked), (std::vector<unsigned char>{'k', 'e', 'p', 't'}));
}

}  // namespace
}  // namespace glimmora
