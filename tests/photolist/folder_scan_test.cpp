// The folder scan: which names are listed, in which order, however many, and the start photo.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/os.h"
#include "photolist/folder_scan.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::FakeWindowSystem;
using testing::ScratchFolder;


// Empty files, made as cheaply as the system allows.
void makeEmptyFiles(const std::string& folder, const char* format, int count) {
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, format, i);
        ASSERT_TRUE(os::createForWriting((folder + "/" + name).c_str()));
    }
}

std::vector<std::string> listed(const ViewerState& s) { return s.list.names; }

void scanIn(ViewerState& s, FakeWindowSystem&, const std::string& folder) {
    s.list.folder = folder;
    scanFolder(s);
}

TEST(Scan, ListsTheJpegKindsThenBitmapsThenEveryOtherKindEachInNtfsOrder) {
    ScratchFolder scratch;
    for (const char* name : {"b.jpg", "A.JPG", "c.Jpg", "_f.jpg", "\xC3\xA4.jpg", "a.bmp", "Z.BMP", "d.jpeg", "e.jpg.txt",
                             "jpg", ".jpg", "g.bmp.jpg", "h.JPg", "P1000003.jpeg", "k.JPE", "m.jfif", "c.dib",
                             "shot.png", "Scan.TIF", "scan2.tiff", "down.webp", "anim.GIF", "phone.heic", "x.heif",
                             "phone2.avif", "new.jxl", "notes.txt", "raw.cr2", "a.png.bak"})
        scratch.write(name);
    scratch.makeFolder("x.jpg");  // a folder that matches is listed like a photo
    scratch.makeFolder("y.png");
    auto s = testing::freshState();
    FakeWindowSystem ws;
    scanIn(*s, ws, scratch.path());
    // ASCII letters compare as upper case, so '_' (0x5F) follows every letter and bytes above 127
    // come last; ".jpg" is a name with the extension and nothing before it. The JPEG extensions
    // share one order, the bitmaps' another, every other kind a third.
    std::vector<std::string> expected = {
        ".jpg", "A.JPG", "b.jpg", "c.Jpg", "d.jpeg", "g.bmp.jpg", "h.JPg", "k.JPE", "m.jfif", "P1000003.jpeg",
        "x.jpg", "_f.jpg", "\xC3\xA4.jpg",
        "a.bmp", "c.dib", "Z.BMP",
        "anim.GIF", "down.webp", "new.jxl", "phone.heic", "phone2.avif", "Scan.TIF", "scan2.tiff", "shot.png",
        "x.heif", "y.png"};
    EXPECT_EQ(listed(*s), expected);
    EXPECT_TRUE(ws.messages.empty());
}

// The start photo is the name asked for, exactly (this file system tells letter case apart); a
// name the scan does not list is added where it sorts and is current all the same.
TEST(Scan, TheStartPhotoIsTheNameAskedForWhereverItSorts) {
    struct Case {
        const char* startName;
        std::vector<const char*> files;
        std::vector<const char*> listed;
        int currentIndex;  // before the scan it is 7
        bool caseTellsFilesApart = false;
    } cases[] = {
        {"a.jpg", {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, 0},
        {"P1000003.jpeg", {"a.jpg", "P1000003.jpeg", "z.jpg"}, {"a.jpg", "P1000003.jpeg", "z.jpg"}, 1},
        {"c.BMP", {"a.jpg", "b.bmp", "c.BMP"}, {"a.jpg", "b.bmp", "c.BMP"}, 2},  // among the bitmaps
        {"shot.png", {"a.jpg", "b.bmp", "shot.png", "z.gif"}, {"a.jpg", "b.bmp", "shot.png", "z.gif"}, 2},
        {"z.gif", {"a.jpg", "b.bmp", "shot.png", "z.gif"}, {"a.jpg", "b.bmp", "shot.png", "z.gif"}, 3},
        // Two files whose names differ in case only: each is itself (where the file system holds
        // both).
        {"a.jpg", {"A.JPG", "a.jpg"}, {"A.JPG", "a.jpg"}, 1, true},
        {"A.JPG", {"A.JPG", "a.jpg"}, {"A.JPG", "a.jpg"}, 0, true},
        // Asked for in another case than the file has: not that file, where case tells files apart.
        {"a.jpg", {"A.JPG", "b.jpg"}, {"A.JPG", "a.jpg", "b.jpg"}, 1, true},
        // Not listed by extension, or not there at all: added where it sorts, and current.
        {"missing.jpg", {"a.jpg", "z.jpg"}, {"a.jpg", "missing.jpg", "z.jpg"}, 1},
        {"photo.raw", {"a.jpg", "b.png", "z.png"}, {"a.jpg", "b.png", "photo.raw", "z.png"}, 2},
        {"noextension", {"a.jpg"}, {"a.jpg", "noextension"}, 1},
        {"a.jpg", {}, {"a.jpg"}, 0},
        {"", {"a.jpg"}, {"a.jpg"}, 7},  // a folder's path alone: the index stays (0 at start)
    };
    for (const Case& c : cases) {
        if (c.caseTellsFilesApart && os::kNamesIgnoreCase) continue;
        SCOPED_TRACE(c.startName);
        ScratchFolder scratch;
        for (const char* name : c.files) scratch.write(name);
        auto s = testing::freshState();
        FakeWindowSystem ws;
        s->startUp.startFileName = c.startName;
        s->list.currentIndex = 7;
        scanIn(*s, ws, scratch.path());
        EXPECT_EQ(listed(*s), std::vector<std::string>(c.listed.begin(), c.listed.end()));
        EXPECT_EQ(s->list.currentIndex, c.currentIndex);
        EXPECT_TRUE(ws.messages.empty());
    }
}

// No limit: every photo of a large folder is listed, the start photo wherever it lies, without a
// message.
TEST(Scan, ListsEveryPhotoOfALargeFolder) {
    ScratchFolder scratch;
    makeEmptyFiles(scratch.path(), "p%05d.jpg", 5000);
    makeEmptyFiles(scratch.path(), "b%04d.bmp", 3);
    makeEmptyFiles(scratch.path(), "s%04d.png", 2);
    auto s = testing::freshState();
    FakeWindowSystem ws;
    s->startUp.startFileName = "p04999.jpg";
    scanIn(*s, ws, scratch.path());
    ASSERT_EQ(s->list.count(), 5005);
    EXPECT_EQ(s->list.names[0], "p00000.jpg");
    EXPECT_EQ(s->list.names[4999], "p04999.jpg");
    EXPECT_EQ(s->list.names[5000], "b0000.bmp");
    EXPECT_EQ(s->list.names[5004], "s0001.png");
    EXPECT_EQ(s->list.currentIndex, 4999);
    EXPECT_TRUE(ws.messages.empty());
}

TEST(Scan, ARescanReplacesTheWholeList) {
    ScratchFolder scratch;
    std::string big = scratch.makeFolder("big");
    std::string small = scratch.makeFolder("small");
    makeEmptyFiles(big, "p%04d.jpg", 2100);
    makeEmptyFiles(small, "s%d.bmp", 2);
    auto s = testing::freshState();
    FakeWindowSystem ws;
    s->startUp.startFileName = "p1500.jpg";
    scanIn(*s, ws, big);
    ASSERT_EQ(s->list.count(), 2100);
    EXPECT_EQ(s->list.currentIndex, 1500);

    s->startUp.startFileName = "s1.bmp";
    scanIn(*s, ws, small);
    EXPECT_EQ(s->list.names, (std::vector<std::string>{"s0.bmp", "s1.bmp"}));
    EXPECT_EQ(s->list.currentIndex, 1);
}

// The longest name Linux allows is listed whole.
TEST(Scan, TheLongestNameIsListedWhole) {
    ScratchFolder scratch;
    std::string longest(251, 'n');
    longest += ".jpg";
    scratch.write(longest);
    auto s = testing::freshState();
    FakeWindowSystem ws;
    scanIn(*s, ws, scratch.path());
    EXPECT_EQ(listed(*s), std::vector<std::string>{longest});
}

// The dialog's full path: the list views its folder (the current directory never moves),
// startPath keeps the whole path, and the name after the last '/' is the start photo.
TEST(EnterPhotoFolder, SplitsAtTheLastSlash) {
    struct Case {
        const char* path;  // "ABS" stands for the scratch folder
        const char* folder;  // the list's folder afterwards; "ABS" likewise
        const char* fileName;
    } cases[] = {
        {"ABS/photos/a.jpg", "ABS/photos", "a.jpg"},
        {"ABS/photos/", "ABS/photos", ""},
        {"photos/a.jpg", "ABS/photos", "a.jpg"},  // relative to the folder viewed until now
        {"a.jpg", "ABS", "a.jpg"},                // a bare name: the folder viewed until now
        {"/glimmora-typed.jpg", "/", "glimmora-typed.jpg"},
        // Cannot be entered: viewed as named all the same, so that a.jpg is not taken from here.
        {"ABS/missing/a.jpg", "ABS/missing", "a.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScratchFolder scratch;
        scratch.write("photos/a.jpg");
        auto abs = [&](std::string text) {
            return testing::systemPath(text.rfind("ABS", 0) == 0 ? scratch.path() + text.substr(3) : text);
        };
        const std::string here = std::filesystem::current_path().string();
        auto s = testing::freshState();
        s->list.folder = scratch.path();
        std::string path = abs(c.path);
        s->startUp.startPath = path;
        enterPhotoFolder(*s);
        EXPECT_EQ(std::filesystem::current_path().string(), here);
        EXPECT_EQ(s->list.folder, abs(c.folder));
        EXPECT_EQ(std::string(s->startUp.startPath.data()), path);
        EXPECT_STREQ(s->startUp.startFileName.data(), c.fileName);
    }
}

}  // namespace
}  // namespace glimmora
