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

#include "base/name_order.h"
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

// Every name the test keeps, folders included, "." and ".." never; a folder that cannot be read
// has none.
TEST(Os, NamesInKeepsTheNamesItsTestAccepts) {
    ScratchFolder scratch;
    for (const char* name : {"a.jpg", "B.JPG", "c.png", "notes.txt", "\xC3\xA4.jpg"}) scratch.write(name);
    scratch.makeFolder("x.jpg");
    std::vector<std::string> names =
        os::namesIn(scratch.path(), [](std::string_view name) { return os::hasExtension(name, ".jpg"); });
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.JPG", "a.jpg", "x.jpg", "\xC3\xA4.jpg"}));
    std::vector<std::string> everything = os::namesIn(scratch.path(), [](std::string_view) { return true; });
    EXPECT_EQ(everything.size(), 6u);
    EXPECT_TRUE(os::namesIn(scratch.path() + "/missing", [](std::string_view) { return true; }).empty());
}

// NTFS's order: ASCII letters as upper case, byte by byte, a shorter name first.
TEST(Os, NtfsNameOrder) {
    EXPECT_TRUE(os::ntfsNameLess("a.jpg", "B.jpg"));
    EXPECT_TRUE(os::ntfsNameLess("B.jpg", "c.jpg"));
    EXPECT_TRUE(os::ntfsNameLess("z.jpg", "_a.jpg"));  // '_' follows the letters taken as upper case
    EXPECT_TRUE(os::ntfsNameLess("a", "a.jpg"));
    EXPECT_TRUE(os::ntfsNameLess("z.jpg", "\xC3\xA4.jpg"));
    EXPECT_FALSE(os::ntfsNameLess("b.jpg", "A.jpg"));
}

}  // namespace
}  // namespace glimmora
