// The freedesktop trash of the Qt layer, by itself (it needs no Qt): where a file goes, its info
// file, taken names, and the failures that must end at once with the file left in place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/qt/freedesktop_trash.h"
#include "tests/support/test_support.h"

namespace glimmora::qt {
namespace {

using glimmora::testing::fileExists;
using glimmora::testing::ScratchFolder;
namespace fs = std::filesystem;

std::string textOf(const std::string& path) {
    std::vector<unsigned char> bytes = glimmora::testing::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The home trash in the scratch folder (XDG_DATA_HOME) while the test runs.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome_ = old;
        ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    }
    void TearDown() override {
        if (oldDataHome_) ::setenv("XDG_DATA_HOME", oldDataHome_->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    std::string trash(const std::string& inside) { return scratch / ("data/Trash/" + inside); }
    std::size_t entriesIn(const std::string& folder) {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(folder)) n += entry.path().empty() ? 0 : 1;
        return n;
    }

    ScratchFolder scratch;

private:
    std::optional<std::string> oldDataHome_;
};

// The trash's folders are made when missing; the info file names where the file was, every byte
// outside a URI path's characters escaped, so that any name comes back exactly.
TEST_F(TrashTest, MovesTheFileAndWritesWhereItWas) {
    const std::string photo = scratch.write("photos/a b%\xff.jpg", "pixels");
    std::string trashedAs;
    ASSERT_EQ(moveToFreedesktopTrash(photo.c_str(), &trashedAs), TrashMove::Moved);
    EXPECT_FALSE(fileExists(photo));
    EXPECT_EQ(trashedAs, trash("files/a b%\xff.jpg"));
    EXPECT_EQ(textOf(trashedAs), "pixels");
    const std::string info = textOf(trash("info/a b%\xff.jpg.trashinfo"));
    const std::string folder = scratch / "photos/";
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + folder + "a%20b%25%FF.jpg\nDeletionDate=", 0), 0u) << info;
    EXPECT_EQ(info.size(), info.find("DeletionDate=") + 13 + 19 + 1) << "a date of the form 2026-01-31T23:59:59";
    EXPECT_EQ(entriesIn(scratch / "photos"), 0u);
}

// A name taken in the trash, by an info file or by a file without one, is not overwritten: the
// next number before the extension is tried.
TEST_F(TrashTest, ATakenNameGetsTheNextNumber) {
    const std::string first = scratch.write("one/a.jpg", "first");
    const std::string second = scratch.write("two/a.jpg", "second");
    const std::string third = scratch.write("two/b.jpg", "third");
    scratch.write("data/Trash/files/b.jpg", "a stray file");
    ASSERT_EQ(moveToFreedesktopTrash(first.c_str()), TrashMove::Moved);
    ASSERT_EQ(moveToFreedesktopTrash(second.c_str()), TrashMove::Moved);
    ASSERT_EQ(moveToFreedesktopTrash(third.c_str()), TrashMove::Moved);
    EXPECT_EQ(textOf(trash("files/a.jpg")), "first");
    EXPECT_EQ(textOf(trash("files/a.2.jpg")), "second");
    EXPECT_NE(textOf(trash("info/a.2.jpg.trashinfo")).find("Path=" + second + "\n"), std::string::npos);
    EXPECT_EQ(textOf(trash("files/b.jpg")), "a stray file");
    EXPECT_EQ(textOf(trash("files/b.2.jpg")), "third");
    EXPECT_FALSE(fileExists(trash("info/b.jpg.trashinfo")));
}

// Every failure ends the move at once: the photo stays, the trash gains nothing, and no trash
// folder appears beside the photo. (Running as root, permissions are no obstacle: folders that
// are files stand in for folders that cannot be written.)
TEST_F(TrashTest, ATrashThatCannotTakeTheFileLeavesItInPlace) {
    struct Case {
        const char* what;
        void (*prepare)(ScratchFolder&);
    } cases[] = {
        {"every name taken",
         [](ScratchFolder& s) {
             s.write("data/Trash/info/c.jpg.trashinfo", "");
             for (int n = 2; n <= 1000; ++n) s.write("data/Trash/info/c." + std::to_string(n) + ".jpg.trashinfo", "");
         }},
        {"info is not a folder", [](ScratchFolder& s) { s.write("data/Trash/info", "a file"); }},
        {"the data folder cannot be made", [](ScratchFolder& s) { s.write("data", "a file"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch / "data");
        fs::remove_all(scratch / "photos");
        c.prepare(scratch);
        const std::string photo = scratch.write("photos/c.jpg", "pixels");
        const bool dataWasFolder = fs::is_directory(scratch / "data");
        const std::size_t infoBefore = fs::is_directory(trash("info")) ? entriesIn(trash("info")) : 0;
        EXPECT_EQ(moveToFreedesktopTrash(photo.c_str()), TrashMove::Failed);
        EXPECT_EQ(textOf(photo), "pixels");
        EXPECT_EQ(entriesIn(scratch / "photos"), 1u) << "nothing made beside the photo";
        if (dataWasFolder && fs::is_directory(trash("info"))) {
            EXPECT_EQ(entriesIn(trash("info")), infoBefore);
        }
        if (fs::is_directory(trash("files"))) {
            EXPECT_EQ(entriesIn(trash("files")), 0u);
        }
    }
}

TEST_F(TrashTest, ARelativeOrMissingPathFails) {
    scratch.write("photos/d.jpg", "pixels");
    EXPECT_EQ(moveToFreedesktopTrash("photos/d.jpg"), TrashMove::Failed);
    EXPECT_EQ(moveToFreedesktopTrash((scratch / "photos/missing.jpg").c_str()), TrashMove::Failed);
    EXPECT_FALSE(fs::exists(scratch / "data/Trash/files/d.jpg"));
}

// A file on another device than the home trash goes to the trash at the top of its own mount,
// .Trash-UID, which names it relative to that top. /dev/shm serves as that other device.
TEST_F(TrashTest, AFileOnAnotherDeviceGoesToTheTrashAtItsMountsTop) {
    struct stat shm {}, home {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(scratch.path().c_str(), &home) != 0 || shm.st_dev == home.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable device at /dev/shm";
    char folder[] = "/dev/shm/glimmora-trash-test-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string photo = std::string(folder) + "/e.jpg";
    { std::ofstream(photo) << "pixels"; }
    const std::string top = "/dev/shm/.Trash-" + std::to_string(::getuid());
    const bool hadTop = fs::exists(top);
    std::string trashedAs;
    ASSERT_EQ(moveToFreedesktopTrash(photo.c_str(), &trashedAs), TrashMove::Moved);
    EXPECT_FALSE(fileExists(photo));
    EXPECT_EQ(trashedAs.rfind(top + "/files/e", 0), 0u) << trashedAs;
    const std::string name = trashedAs.substr(trashedAs.rfind('/') + 1);
    const std::string info = textOf(top + "/info/" + name + ".trashinfo");
    EXPECT_NE(info.find("\nPath=" + std::string(folder + 9) + "/e.jpg\n"), std::string::npos) << info;
    EXPECT_FALSE(fs::exists(scratch / "data/Trash")) << "the home trash is not used";
    fs::remove(trashedAs);
    fs::remove(top + "/info/" + name + ".trashinfo");
    fs::remove(folder);
    if (!hadTop) fs::remove_all(top);
}

// Back from the trash: byte for byte to where it was, the info file gone; a name taken in the
// meantime is never replaced, and both files stay.
TEST_F(TrashTest, RestoresTheFileWhereItWasAndRemovesItsInfo) {
    const std::string photo = scratch.write("photos/a b%\xff.jpg", "pixels \x01\x02");
    std::string trashedAs;
    ASSERT_EQ(moveToFreedesktopTrash(photo.c_str(), &trashedAs), TrashMove::Moved);
    ASSERT_EQ(restoreFromFreedesktopTrash(photo.c_str(), trashedAs), TrashRestore::Restored);
    EXPECT_EQ(textOf(photo), "pixels \x01\x02");
    EXPECT_EQ(entriesIn(trash("files")), 0u);
    EXPECT_EQ(entriesIn(trash("info")), 0u);
    EXPECT_EQ(restoreFromFreedesktopTrash(photo.c_str(), trashedAs), TrashRestore::Failed) << "only once";
}

TEST_F(TrashTest, ATakenNameKeepsBothFiles) {
    const std::string photo = scratch.write("photos/a.jpg", "first");
    std::string trashedAs;
    ASSERT_EQ(moveToFreedesktopTrash(photo.c_str(), &trashedAs), TrashMove::Moved);
    scratch.write("photos/a.jpg", "second");
    EXPECT_EQ(restoreFromFreedesktopTrash(photo.c_str(), trashedAs), TrashRestore::NameTaken);
    EXPECT_EQ(textOf(photo), "second");
    EXPECT_EQ(textOf(trashedAs), "first");
    EXPECT_EQ(entriesIn(trash("info")), 1u);
}

TEST_F(TrashTest, ARestoreNeedsTheInfoToNameThePath) {
    const std::string photo = scratch.write("photos/a.jpg", "first");
    std::string trashedAs;
    ASSERT_EQ(moveToFreedesktopTrash(photo.c_str(), &trashedAs), TrashMove::Moved);
    struct Case {
        const char* what;
        std::string path, item;
    } cases[] = {
        {"another path", scratch / "photos/b.jpg", trashedAs},
        {"a relative path", "photos/a.jpg", trashedAs},
        {"an item outside a trash's files/", photo, scratch / "data/Trash/info/a.jpg.trashinfo"},
        {"no item", photo, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(restoreFromFreedesktopTrash(c.path.c_str(), c.item), TrashRestore::Failed) << c.what;
        EXPECT_TRUE(fileExists(trashedAs)) << c.what;
    }
    // An info file that names another path.
    { std::ofstream(trash("info/a.jpg.trashinfo")) << "[Trash Info]\nPath=/elsewhere/a.jpg\nDeletionDate=2020-01-01T00:00:00\n"; }
    EXPECT_EQ(restoreFromFreedesktopTrash(photo.c_str(), trashedAs), TrashRestore::Failed);
    EXPECT_FALSE(fileExists(photo));
}

}  // namespace
}  // namespace glimmora::qt
