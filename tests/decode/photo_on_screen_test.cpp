// What the screen shows is always the photo the list names, whatever its kind: its picture, or
// no picture at all and a box that names it and says why. The start photo is the name asked for;
// Tintor and the caption act only on a photo that is shown; a photo too big for the memory is
// passed for the next one; decode-ahead and the reuse of a decode serve every kind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "base/os.h"
#include "decode/photo_decode.h"
#include "controls/menu_bar.h"
#include "decode/decode_ahead.h"
#include "photolist/folder_scan.h"
#include "photolist/navigation.h"
#include "shell/repaint.h"
#include "tests/decode/decode_test_support.h"

namespace glimmora {
namespace {

using testing::Bytes;
using testing::fixture;
using testing::withFrameSize;
using testing::PhotoViewer;

Bytes formatFixture(const std::string& name) {
    Bytes bytes = testing::readFile(testing::sourceDir() + "/tests/fixtures/formats/" + name);
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

// One photo of each kind, with the name a camera, a phone or a download gives it.
struct KindCase {
    const char* name;
    const char* fixture;  // "decode/..." or a name in fixtures/formats
    int width, height;    // as shown: upright
};
const KindCase kKinds[] = {
    {"camera.jpg", "decode/baseline_444.jpg", 37, 23},
    {"P1000003.jpeg", "decode/baseline_420.jpg", 37, 23},
    {"old.JPE", "decode/width5.jpg", 5, 2},
    {"scan.bmp", "decode/bmp24.bmp", 0, 0},
    {"screenshot.png", "png_exif.png", 23, 37},  // EXIF orientation 6 stands it upright
    {"download.webp", "webp_exif.webp", 23, 37},
    {"funny.gif", "gif_animated.gif", 0, 0},
    {"scan.TIF", "tiff_exif.tif", 23, 37},
    {"phone.heic", "heic_exif.heic", 37, 23},  // HEIF's own boxes decide its turn, not the EXIF tag
    {"phone.avif", "avif_8bit.avif", 0, 0},
    {"new.jxl", "jxl_exif.jxl", 23, 37},
};

Bytes bytesOf(const KindCase& c) {
    const std::string f = c.fixture;
    return f.rfind("decode/", 0) == 0 ? fixture(f.substr(7)) : formatFixture(f);
}

// Opening each by name, from a folder of all of them, shows that very photo.
TEST(PhotoAskedFor, EachKindOpenedByNameIsTheOneShown) {
    testing::ScratchFolder scratch;
    for (const KindCase& c : kKinds) scratch.write(c.name, bytesOf(c));
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        auto s = testing::freshState();
        testing::FakeWindowSystem ws;
        s->window.handle = testing::FakeWindowSystem::kMain;
        s->startUp.startDirectory = scratch.path();
        s->startUp.startPath = scratch.path() + "/" + c.name;
        startFromCommandLine(*s);
        scanFolder(*s);
        ASSERT_EQ(s->list.count(), int(std::size(kKinds)));
        EXPECT_EQ(s->list.currentName(), c.name);
        ASSERT_EQ(loadCurrentPhoto(*s, ws), LoadOutcome::Loaded) << s->shown.notShown;
        EXPECT_TRUE(s->shown.pixels);
        EXPECT_TRUE(s->shown.wholeDecode);
        if (c.width) {
            EXPECT_EQ(s->shown.width, c.width);
            EXPECT_EQ(s->shown.height, c.height);
        }
        EXPECT_TRUE(ws.messages.empty());
    }
}

// The caption of every container comes from its own EXIF block.
TEST(PhotoAskedFor, EachContainersCaptionIsShown) {
    for (const char* name : {"png_exif.png", "webp_exif.webp", "tiff_exif.tif", "heic_exif.heic", "jxl_exif.jxl"}) {
        SCOPED_TRACE(name);
        PhotoViewer v;
        v.s().settings.captionFields.showCamera = 1;
        v.s().settings.captionFields.showFStop = 1;
        v.s().settings.captionFields.showIso = 1;
        ASSERT_EQ(v.show(name, formatFixture(name)), LoadOutcome::Loaded);
        EXPECT_STREQ(v.s().captionText.data(), "PX-45 Zoom  f2.8  ISO200");
    }
    PhotoViewer v;
    v.s().settings.captionFields.showCamera = 1;
    ASSERT_EQ(v.show("plain.png", formatFixture("png_rgb8.png")), LoadOutcome::Loaded);
    EXPECT_EQ(std::string(v.s().captionText.data()).find_first_not_of(' '), std::string::npos);
    ASSERT_EQ(v.show("plain.bmp", fixture("bmp24.bmp")), LoadOutcome::Loaded);
    EXPECT_STREQ(v.s().captionText.data(), "");
}

// A name the scan does not list is the photo asked for all the same: shown when its bytes are a
// photo, said to be missing when it is not there.
TEST(PhotoAskedFor, ANameTheScanDoesNotListIsStillShownOrSaidToBeMissing) {
    testing::ScratchFolder scratch;
    scratch.write("a.jpg", fixture("baseline_444.jpg"));
    scratch.write("photo.raw", formatFixture("png_rgb8.png"));
    struct Case {
        const char* name;
        LoadOutcome outcome;
        std::vector<std::string> listed;
    } cases[] = {
        {"photo.raw", LoadOutcome::Loaded, {"a.jpg", "photo.raw"}},
        {"gone.jpg", LoadOutcome::NotShown, {"a.jpg", "gone.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = testing::freshState();
        testing::FakeWindowSystem ws;
        s->startUp.startDirectory = scratch.path();
        s->startUp.startPath = scratch.path() + "/" + c.name;
        startFromCommandLine(*s);
        scanFolder(*s);
        EXPECT_EQ(s->list.names, c.listed);
        EXPECT_EQ(s->list.currentName(), c.name);
        EXPECT_EQ(loadCurrentPhoto(*s, ws), c.outcome);
    }
}

// A viewer of 64 x 48 showing a photo, then asked to show `name`.
struct FailingCase {
    const char* what;
    const char* name;
    std::function<void(testing::ScratchFolder&)> make;
    std::string reason;  // the box's second line; "..." at its end: only its start is fixed
};

bool all(const testing::FakeWindowSystem& ws, std::uint32_t colour) {
    return !ws.shown.empty() && std::all_of(ws.shown.begin(), ws.shown.end(), [&](std::uint32_t p) { return p == colour; });
}

TEST(NotShown, NoPictureStaysOnScreenAndTheBoxNamesThePhotoAndWhy) {
    const FailingCase cases[] = {
        {"an empty file", "empty.jpg", [](auto& f) { f.write("empty.jpg"); }, "The file is empty."},
        {"a file gone", "gone.jpg", [](auto&) {}, "There is no such file: it was moved, renamed or deleted."},
#ifndef _WIN32  // pipes and links to devices are POSIX's
        {"a named pipe", "b.jpg", [](auto& f) { ASSERT_EQ(::mkfifo((f.path() + "/b.jpg").c_str(), 0600), 0); },
         "It is not a photo file but a pipe, a device or a socket."},
        {"a link to /dev/zero", "zero.jpg",
         [](auto& f) { ASSERT_EQ(::symlink("/dev/zero", (f.path() + "/zero.jpg").c_str()), 0); },
         "It is not a photo file but a pipe, a device or a socket."},
#endif
        {"a folder", "folder.jpg", [](auto& f) { f.makeFolder("folder.jpg"); }, "It is a folder, not a photo."},
        {"bytes of no kind", "notes.png", [](auto& f) { f.write("notes.png", "hello"); }, kNotAPhotoText},
        {"a JPEG's first bytes broken", "c.jpg", [](auto& f) { f.write("c.jpg", Bytes{0xFF, 0xD8, 0x00, 0x10}); },
         kNotAPhotoText},
        {"a PNG that is only its signature", "cut.png",
         [](auto& f) { f.write("cut.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}); },
         "It cannot be decoded (..."},
        {"a bitmap of a form not read", "rle.bmp", [](auto& f) { f.write("rle.bmp", Bytes{'B', 'M', 0, 0}); },
         "That bitmap is of a form Glimmora does not read (compressed, or damaged)."},
    };
    for (const FailingCase& c : cases) {
        SCOPED_TRACE(c.what);
        PhotoViewer v;
        ViewerState& s = v.s();
        s.window.clientRect = {0, 0, 64, 48};
        s.showMenuHint = false;
        s.settings.captionFields.showCamera = 1;
        s.list.currentIndex = v.add("first.jpg", fixture("baseline_444.jpg"));
        paintMainWindow(s, v.ws);
        ASSERT_TRUE(s.shown.pixels);
        ASSERT_FALSE(all(v.ws, kBorderColour)) << "the first photo is on screen";

        c.make(v.scratch);
        s.list.names.push_back(c.name);
        s.list.currentIndex = 1;
        s.reloadPending = true;
        paintMainWindow(s, v.ws);
        EXPECT_EQ(v.ws.presentCount, 2);
        EXPECT_TRUE(all(v.ws, kBorderColour)) << "nothing of the previous photo is left";
        ASSERT_EQ(v.ws.messages.size(), 1u);
        const std::string expected = std::string(c.name) + "\n" + c.reason;
        if (c.reason.ends_with("..."))
            EXPECT_EQ(v.ws.messages[0].substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
        else
            EXPECT_EQ(v.ws.messages[0], expected);
        EXPECT_EQ(v.ws.messageTitles[0], "Glimmora");
        EXPECT_EQ(v.ws.count("destroyWindow"), 0);
        EXPECT_FALSE(s.shown.pixels);
        EXPECT_STREQ(s.captionText.data(), "") << "no caption of a photo not shown";
        EXPECT_FALSE(s.reloadPending) << "it stays on the photo that cannot be shown";

        // A repaint (the box closing) shows the same empty frame.
        paintMainWindow(s, v.ws);
        EXPECT_TRUE(all(v.ws, kBorderColour));

        // The strip names it, as the box did.
        s.window.strip.shown = true;
        paintMainWindow(s, v.ws);
        EXPECT_EQ(s.window.strip.text.substr(0, std::string(c.name).size()), c.name);

        // Tintor is not started for a photo that is not on screen.
        tintorCommand(s, v.ws);
        EXPECT_TRUE(v.ws.started.empty());
        // Delete refers to it by the name the screen gives it, and to nothing else.
        deleteCurrentPhoto(s, v.ws);
        ASSERT_EQ(v.ws.trashPaths.size(), 1u);
        EXPECT_EQ(v.ws.trashPaths[0], v.scratch.path() + os::pathSeparator + c.name);
    }
}

TEST(NotShown, AFolderWithNoPhotoSaysSo) {
    PhotoViewer v;
    ViewerState& s = v.s();
    s.window.clientRect = {0, 0, 64, 48};
    s.showMenuHint = false;
    s.list.currentIndex = 0;
    s.reloadPending = true;
    paintMainWindow(s, v.ws);
    EXPECT_TRUE(all(v.ws, kBorderColour));
    // Said on the frame, with the folder's path; no box to dismiss.
    EXPECT_TRUE(v.ws.messages.empty());
    EXPECT_EQ(v.ws.note.firstLine, "No photos to show here.");
    EXPECT_EQ(v.ws.note.secondLine, v.scratch.path());
    deleteCurrentPhoto(s, v.ws);
    EXPECT_TRUE(v.ws.trashPaths.empty());
}

// A photo too big for the memory, of any kind: the box, then the next photo the way the user
// was stepping; at the end of the list the empty frame stays.
TEST(TooBig, TheBoxThenTheNextPhotoForEveryKind) {
    const std::pair<const char*, Bytes> bombs[] = {
        {"huge.jpg", withFrameSize(fixture("baseline_444.jpg"), 60000, 60000)},
        {"huge.png", formatFixture("png_huge.png")},
        {"huge.webp", formatFixture("webp_huge_canvas.webp")},  // 16384 x 16384 may fit a large machine
        {"huge.gif", formatFixture("gif_huge.gif")},
        {"huge.tif", formatFixture("tiff_huge.tif")},
        {"huge.heic", formatFixture("heic_huge.heic")},
        {"huge.avif", formatFixture("avif_huge.avif")},
        {"huge.jxl", formatFixture("jxl_huge.jxl")},
    };
    for (const auto& [name, bytes] : bombs) {
        for (int direction : {1, -1}) {
            SCOPED_TRACE(std::string(name) + (direction > 0 ? " stepping forward" : " stepping back"));
            PhotoViewer v;
            ViewerState& s = v.s();
            s.window.clientRect = {0, 0, 64, 48};
            s.showMenuHint = false;
            v.add("a.jpg", fixture("baseline_444.jpg"));
            s.list.currentIndex = v.add(name, bytes);
            v.add("z.jpg", fixture("baseline_420.jpg"));
            s.list.stepDirection = direction;
            s.reloadPending = true;
            paintMainWindow(s, v.ws);
            EXPECT_TRUE(all(v.ws, kBorderColour));
            ASSERT_EQ(v.ws.messages.size(), 1u);
            EXPECT_EQ(v.ws.messages[0].rfind(std::string(name) + "\nIt is too big to show (", 0), 0u) << v.ws.messages[0];
            EXPECT_EQ(v.ws.count("destroyWindow"), 0) << "only an undecodable JPEG ends the viewer";
            EXPECT_EQ(s.list.currentIndex, direction > 0 ? 2 : 0);
            EXPECT_TRUE(s.reloadPending);
            paintMainWindow(s, v.ws);
            EXPECT_TRUE(s.shown.pixels);
            EXPECT_EQ(v.ws.messages.size(), 1u);
        }
    }
    // Alone in its folder: it stays, on the empty frame.
    PhotoViewer v;
    v.s().window.clientRect = {0, 0, 64, 48};
    v.s().showMenuHint = false;
    v.s().list.currentIndex = v.add("huge.png", formatFixture("png_huge.png"));
    v.s().reloadPending = true;
    paintMainWindow(v.s(), v.ws);
    EXPECT_EQ(v.s().list.currentIndex, 0);
    EXPECT_FALSE(v.s().reloadPending);
    EXPECT_TRUE(all(v.ws, kBorderColour));
}

// A photo of a library's kind is decoded ahead on the worker and taken whole by the step; Rotate
// and Fill Screen reuse the kept decode instead of decoding again.
TEST(EveryKind, IsDecodedAheadAndItsDecodeReused) {
    for (const char* name : {"png_rgb8.png", "webp_lossy.webp", "gif_still.gif", "tiff_rgb.tif", "heic_8bit.heic",
                             "avif_8bit.avif", "jxl_lossy.jxl"}) {
        SCOPED_TRACE(name);
        PhotoViewer v;
        ViewerState& s = v.s();
        s.window.clientRect = {0, 0, 64, 48};
        s.showMenuHint = false;
        s.list.currentIndex = v.add("a.jpg", fixture("baseline_444.jpg"));
        v.add(name, formatFixture(name));
        s.reloadPending = true;
        paintMainWindow(s, v.ws);  // then the worker takes the next photo
        s.ahead.worker.wait();
        ASSERT_TRUE(s.ahead.photo.hasWholeDecode()) << "decoded ahead";
        const std::uint8_t* decodedAhead = s.ahead.photo.pixels.data();

        nextPhoto(s, v.ws);
        paintMainWindow(s, v.ws);
        ASSERT_TRUE(s.shown.hasWholeDecode());
        EXPECT_EQ(s.shown.pixels.data(), decodedAhead) << "taken whole from the worker";

        const std::uint8_t* kept = s.shown.pixels.data();
        rotateCommand(s, v.ws);
        paintMainWindow(s, v.ws);
        EXPECT_EQ(s.shown.pixels.data(), kept) << "Rotate reads the kept decode turned";
        EXPECT_FALSE(s.shown.turnedCopy);
        fillScreenCommand(s, v.ws);
        paintMainWindow(s, v.ws);
        EXPECT_EQ(s.shown.pixels.data(), kept) << "Fill Screen reuses it too";
        EXPECT_TRUE(v.ws.messages.empty());
    }
}

// A bitmap's rows are its whole decode too: a reload of the same bytes takes them.
// The decode tells the window's progress bar how far it has come where the rows come in order
// (every pass of a progressive JPEG or an interlaced PNG counted), up to the whole picture; a
// library that decodes in one call says nothing, and no bar is drawn for it.
TEST(EveryKind, TheDecodeTellsHowFarItHasCome) {
    const struct {
        const char* fixture;
        bool tells;
    } cases[] = {
        {"decode/baseline_420.jpg", true}, {"decode/progressive_444.jpg", true}, {"png_rgb8.png", true},
        {"png_interlaced.png", true},      {"gif_interlaced.gif", true},         {"tiff_lzw.tif", true},
        {"tiff_tiled.tif", true},          {"webp_lossy.webp", false},           {"heic_8bit.heic", false},
        {"jxl_lossy.jxl", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const Bytes bytes = bytesOf(KindCase{"", c.fixture, 0, 0});
        DecodedPhoto photo;
        photo.fileBytes = PageBuffer::allocate(bytes.size());
        ASSERT_TRUE(photo.fileBytes);
        std::copy(bytes.begin(), bytes.end(), photo.fileBytes.data());
        photo.fileSize = std::uint32_t(bytes.size());
        std::atomic<float> progress{-1.0f};
        ASSERT_EQ(decodePhoto(photo, std::uint64_t(256) << 20, {}, nullptr, &progress).outcome, LoadOutcome::Loaded);
        if (c.tells)
            EXPECT_FLOAT_EQ(progress.load(), 1.0f);
        else
            EXPECT_EQ(progress.load(), -1.0f);
    }
}

TEST(EveryKind, ABitmapsRowsAreReused) {
    PhotoViewer v;
    ViewerState& s = v.s();
    s.window.clientRect = {0, 0, 64, 48};
    s.showMenuHint = false;
    s.list.currentIndex = v.add("a.bmp", fixture("bmp24.bmp"));
    s.reloadPending = true;
    paintMainWindow(s, v.ws);
    const std::uint8_t* kept = s.shown.pixels.data();
    rotateCommand(s, v.ws);
    paintMainWindow(s, v.ws);
    EXPECT_EQ(s.shown.pixels.data(), kept);
    EXPECT_FALSE(s.shown.turnedCopy);
}

}  // namespace
}  // namespace glimmora
