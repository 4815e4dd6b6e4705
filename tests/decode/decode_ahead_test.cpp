// The photo decoded ahead of the user and the reuse of a photo's own pixels on a reload, through
// the recording fake: what the screen shows is always what a load of the file as it is now shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/os.h"
#include "controls/menu_bar.h"
#include "decode/decode_ahead.h"
#include "decode/shown_decode.h"
#include "display/views_ahead.h"
#include "shell/main_window.h"
#include "shell/repaint.h"
#include "tests/decode/decode_test_support.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::Viewer;
using Bytes = std::vector<unsigned char>;

constexpr int kScreenWidth = 320, kScreenHeight = 240;

std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// A 64 x 48 JPEG (4:4:4, quality 95) whose pixel (x, y) is colour(x, y).
Bytes jpegOf(const std::function<std::uint32_t(int, int)>& colour, int w = 64, int h = 48) {
    return testing::colourJpeg(w, h, colour);
}

Bytes plainJpeg(std::uint32_t colour) {
    return jpegOf([colour](int, int) { return colour; });
}

const std::uint32_t kRed = rgb(200, 30, 30), kGreen = rgb(30, 200, 30), kBlue = rgb(30, 30, 200),
                    kYellow = rgb(200, 200, 30), kGrey = rgb(128, 128, 128);

// Within a few levels on every channel: a JPEG's solid colour comes back nearly, not exactly.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) return false;
    return true;
}

// The colour at the screen's centre, where every photo here lies.
std::uint32_t centre(const Viewer& v) { return v.at(kScreenWidth / 2, kScreenHeight / 2); }

// A key and the repaint it asks for.
void press(Viewer& v, std::uint32_t key) {
    v.key(key);
    if (v.ws.paintPending) {
        v.ws.paintPending = false;
        v.paint();
    }
}

// The repaint a command asked for.
void repaint(Viewer& v) {
    if (v.ws.paintPending) {
        v.ws.paintPending = false;
        v.paint();
    }
}

// a, b, c and d, red, green, blue and yellow; `start` shown (painted) with its neighbour ahead.
struct Folder : Viewer {
    explicit Folder(int start = 0, int count = 4)
        : Viewer(kScreenWidth, kScreenHeight, photos(count)) {
        s->list.currentIndex = start;
        paint();
    }
    static std::vector<testing::PhotoFile> photos(int count) {
        const std::vector<testing::PhotoFile> all = {
            {"a.jpg", plainJpeg(kRed)}, {"b.jpg", plainJpeg(kGreen)}, {"c.jpg", plainJpeg(kBlue)}, {"d.jpg", plainJpeg(kYellow)}};
        return {all.begin(), all.begin() + count};
    }
    void step(std::uint32_t key) { press(*this, key); }
    std::string ahead() const { return s->ahead.active ? s->ahead.name : std::string("(none)"); }
};

TEST(DecodeAhead, AStepTakesThePhotoDecodedAheadAndTheNextOneFollows) {
    Folder v;
    EXPECT_TRUE(near(centre(v), kRed)) << std::hex << centre(v);
    const std::uint8_t* aRows = v.s->shown.pixels.data();
    EXPECT_EQ(v.ahead(), "b.jpg");
    EXPECT_TRUE(v.s->ahead.photo.hasWholeDecode());

    // b comes from the worker: its very rows are shown, not a decode of their own.
    const std::uint8_t* bRows = v.s->ahead.photo.pixels.data();
    v.step(Key::Right);
    EXPECT_TRUE(near(centre(v), kGreen));
    EXPECT_EQ(v.s->shown.pixels.data(), bRows);
    EXPECT_EQ(v.ahead(), "c.jpg");
    // Space and the wheel step forward like Right.
    const std::uint8_t* cRows = v.s->ahead.photo.pixels.data();
    v.step(Key::Space);
    EXPECT_TRUE(near(centre(v), kBlue));
    EXPECT_EQ(v.s->shown.pixels.data(), cRows);
    EXPECT_EQ(v.ahead(), "d.jpg");
    EXPECT_TRUE(v.s->ahead.photo.hasWholeDecode());
    // a left the place behind to b: d was decoded into a's pages, every row of them its own.
    EXPECT_EQ(v.s->ahead.photo.pixels.data(), aRows);
    // The caption and the name come from the bytes read for the step, as ever.
    EXPECT_EQ(v.s->list.currentName(), "c.jpg");
    EXPECT_EQ(v.s->captionText[kCaptionLength], '\0');
    v.step(Key::Right);
    EXPECT_TRUE(near(centre(v), kYellow));
    EXPECT_TRUE(near(v.at(kScreenWidth / 2 - 31, kScreenHeight / 2 - 23), kYellow));
}

// A view change composes on the window's thread into a spare frame whose pages are touched
// already: the one the worker made after the photo ahead. The frame is what a fresh one gives.
TEST(DecodeAhead, AViewChangeComposesIntoTheSpareTheWorkerMade) {
    Folder v;
    ASSERT_TRUE(v.s->ahead.madeSpare);
    const std::uint8_t* spare = v.s->ahead.madeSpare.buffer.data();
    settleViewsAhead(*v.s);
    v.s->views.frames.clear();  // no frame made ahead for the view stands in: it is composed
    fillScreenCommand(*v.s, v.ws);
    repaint(v);
    EXPECT_EQ(v.s->window.frameSurface.buffer.data(), spare);
    EXPECT_TRUE(near(centre(v), kRed));
}

// Changed on disk between the decode ahead and the step: the step shows what a load of the file
// as it is now shows, exactly.
TEST(DecodeAhead, APhotoChangedOnDiskSinceItWasDecodedAheadShowsAsItIsNow) {
    const Bytes stripes = jpegOf([](int x, int y) { return rgb(unsigned(4 * x), unsigned(5 * y), unsigned(x ^ y) * 3); });
    struct Case {
        const char* name;
        std::function<void(Viewer&)> change;  // what happens to b.jpg on disk
    } cases[] = {
        {"replaced by another picture", [](Viewer& v) { v.scratch->write("b.jpg", plainJpeg(kGrey)); }},
        {"replaced by a bitmap", [](Viewer& v) {
             Bytes bmp(54 + 4 * 2, 0);
             bmp[0] = 'B', bmp[1] = 'M', bmp[2] = 62, bmp[10] = 54, bmp[14] = 40, bmp[18] = 2, bmp[22] = 1, bmp[26] = 1,
             bmp[28] = 24;
             v.scratch->write("b.jpg", bmp);
         }},
        {"deleted", [](Viewer& v) { std::filesystem::remove(*v.scratch / "b.jpg"); }},
        {"cut short in its header", [](Viewer& v) {
             const Bytes whole = plainJpeg(kGreen);
             v.scratch->write("b.jpg", Bytes(whole.begin(), whole.begin() + 40));
         }},
        {"cut short in its picture",
         [&stripes](Viewer& v) { v.scratch->write("b.jpg", Bytes(stripes.begin(), stripes.begin() + long(stripes.size() / 2))); }},
        {"left as it was", [](Viewer&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder v;
        ASSERT_TRUE(v.s->ahead.photo.hasWholeDecode());
        const std::uint8_t* aheadRows = v.s->ahead.photo.pixels.data();
        c.change(v);
        v.step(Key::Right);

        // The same folder as it is now, b loaded by a viewer that decoded nothing ahead and keeps
        // no pixels, after the same photo a.
        Viewer fresh(kScreenWidth, kScreenHeight, {{"a.jpg", plainJpeg(kRed)}});
        fresh.paint();
        fresh.s->shown.wholeDecode = false;
        if (testing::fileExists(*v.scratch / "b.jpg"))
            fresh.scratch->write("b.jpg", testing::readFile(*v.scratch / "b.jpg"));
        fresh.s->list.names.push_back("b.jpg");
        press(fresh, Key::Right);

        EXPECT_EQ(v.ws.messages, fresh.ws.messages);
        EXPECT_EQ(v.ws.count("destroyWindow"), fresh.ws.count("destroyWindow"));
        EXPECT_EQ(v.s->exitCode, fresh.s->exitCode);
        EXPECT_EQ(v.ws.presentCount, fresh.ws.presentCount);
        EXPECT_EQ(v.ws.shown, fresh.ws.shown);
        EXPECT_EQ(bool(v.s->shown.pixels), bool(fresh.s->shown.pixels));
        if (std::string(c.name) == "left as it was") {
            EXPECT_EQ(v.s->shown.pixels.data(), aheadRows);  // the decode ahead stands for one
        }
        if (std::string(c.name) == "replaced by another picture") {
            EXPECT_TRUE(near(centre(v), kGrey));
        }
    }
}

TEST(DecodeAhead, AStepAgainstTheGuessShowsThePhotoSteppedTo) {
    Folder v(1);  // b, with c ahead
    EXPECT_EQ(v.ahead(), "c.jpg");
    v.step(Key::Left);
    EXPECT_TRUE(near(centre(v), kRed));
    EXPECT_EQ(v.ahead(), "(none)");  // nothing lies before the first photo
    v.step(Key::Right);
    EXPECT_TRUE(near(centre(v), kGreen));
    EXPECT_EQ(v.ahead(), "c.jpg");
    // Backspace, Page Up and Up step back: the photo ahead is then the one before.
    v.step(Key::Right);
    v.step(Key::Back);
    EXPECT_TRUE(near(centre(v), kGreen));
    EXPECT_EQ(v.ahead(), "a.jpg");
    v.step(Key::PageUp);
    EXPECT_TRUE(near(centre(v), kRed));
}

TEST(DecodeAhead, HomeLooksForwardAndEndBack) {
    Folder v(1);
    v.step(Key::End);
    EXPECT_TRUE(near(centre(v), kYellow));
    EXPECT_EQ(v.ahead(), "c.jpg");
    v.step(Key::Left);
    EXPECT_TRUE(near(centre(v), kBlue));
    v.step(Key::Home);
    EXPECT_TRUE(near(centre(v), kRed));
    EXPECT_EQ(v.ahead(), "b.jpg");
    v.step(Key::Home);  // loads the first photo again, from its own pixels
    EXPECT_TRUE(near(centre(v), kRed));
    EXPECT_EQ(v.ahead(), "b.jpg");
}

TEST(DecodeAhead, DeletionDropsThePhotoAheadDownToAnEmptyList) {
    Folder v(0, 2);
    v.s->list.folder = v.scratch->path();
    EXPECT_EQ(v.ahead(), "b.jpg");
    v.step(Key::Delete);  // the fake's trash moves nothing: the list changes, the files stay
    // b took a's place in a new list: read and decoded anew.
    EXPECT_TRUE(near(centre(v), kGreen));
    EXPECT_EQ(v.ahead(), "(none)");
    v.step(Key::Delete);
    EXPECT_EQ(v.s->list.currentIndex, -1);
    EXPECT_EQ(v.ahead(), "(none)");
    EXPECT_FALSE(v.s->shown.pixels);
    EXPECT_FALSE(v.s->ahead.photo.fileBytes);
    EXPECT_FALSE(v.s->ahead.photo.pixels);
    v.step(Key::Right);
    v.step(Key::End);
    EXPECT_EQ(v.ahead(), "(none)");
}

TEST(DecodeAhead, ANewFolderDropsThePhotoAhead) {
    Folder v;
    EXPECT_EQ(v.ahead(), "b.jpg");
    ++v.s->list.generation;  // as every scan does
    v.s->reloadPending = true;
    v.paint();
    // The old one was given up; the new list's neighbour is decoded in its place.
    EXPECT_EQ(v.ahead(), "b.jpg");
    EXPECT_TRUE(v.s->ahead.photo.hasWholeDecode());
    EXPECT_EQ(v.s->ahead.listGeneration, v.s->list.generation);
}

TEST(DecodeAhead, AStepToAPhotoHalfDecodedFinishesThatDecode) {
    Folder v;
    v.s->ahead.worker.setMode(Worker::Mode::Held);  // posted jobs wait until someone waits for them
    v.ws.wakesPosted = 0;                             // a's own decode's, run at once
    v.step(Key::Right);                               // b from the worker; c posted, not yet run
    EXPECT_EQ(v.ahead(), "c.jpg");
    EXPECT_TRUE(v.s->ahead.worker.busy());
    EXPECT_FALSE(v.s->ahead.photo.pixels);
    v.step(Key::Right);
    // The step waits for the worker's decode without blocking the window (its timer only moves the bar); run
    // to its end, it wakes the window, which takes it, and d is posted next.
    EXPECT_TRUE(v.s->decoding.awaitingAhead);
    EXPECT_EQ(v.ws.timers.count(kDecodeTimer), 1u);  // only the bar's: the job's end wakes the window
    EXPECT_EQ(v.ws.wakesPosted, 0);
    v.s->ahead.worker.wait();
    EXPECT_EQ(v.ws.wakesPosted.exchange(0), 1);
    v.send(Msg::Wake);
    repaint(v);
    EXPECT_TRUE(near(centre(v), kBlue));
    EXPECT_EQ(v.ahead(), "d.jpg");
    // Nobody waits for d: its end wakes the window only for the views worker, which waits for the
    // decode ahead and starts then, with no repaint.
    EXPECT_FALSE(v.s->views.posted);
    v.s->ahead.worker.wait();
    EXPECT_TRUE(v.s->ahead.photo.hasWholeDecode());
    EXPECT_EQ(v.ws.wakesPosted.exchange(0), 1);
    v.send(Msg::Wake);
    EXPECT_TRUE(v.s->views.posted);
    EXPECT_FALSE(v.ws.paintPending);
    EXPECT_EQ(v.ws.wakesPosted, 0);
}

TEST(DecodeAhead, APhotoAheadNoLongerWantedIsGivenUpUndecoded) {
    Folder v(1);
    v.s->ahead.worker.setMode(Worker::Mode::Held);
    v.s->reloadPending = true;
    v.s->ahead.active = false;  // as if nothing were ahead yet
    v.paint();                  // c posted, not yet run
    v.step(Key::Left);
    EXPECT_TRUE(near(centre(v), kRed));
    EXPECT_FALSE(v.s->ahead.worker.busy());
    EXPECT_FALSE(v.s->ahead.photo.fileBytes);  // it stopped before it read anything
}

// The real worker thread: whenever it ends its work, every step shows the photo stepped to, since
// a load waits for the decode it takes and gives up any other.
TEST(DecodeAhead, OnTheWorkerThreadEveryStepShowsThePhotoSteppedTo) {
    Folder v;
    v.s->ahead.worker.setMode(Worker::Mode::Thread);
    const std::uint32_t colours[] = {kRed, kGreen, kBlue, kYellow};
    const struct {
        std::uint32_t key;
        int index;
    } route[] = {{Key::Right, 1}, {Key::Right, 2}, {Key::Left, 1}, {Key::End, 3}, {Key::Left, 2},
                 {Key::Home, 0}, {Key::Space, 1}, {Key::Right, 2}, {Key::Right, 3}, {Key::Back, 2}};
    for (const auto& step : route) {
        v.step(step.key);
        ASSERT_EQ(v.s->list.currentIndex, step.index);
        EXPECT_TRUE(near(centre(v), colours[step.index])) << step.index;
    }
    dropDecodeAhead(*v.s);
    EXPECT_FALSE(v.s->ahead.worker.busy());
}

// Rotate, Fill Screen and pan steps read the file again and compose from the kept pixels when
// the bytes are the same: the frames equal a fresh load's.
TEST(KeptPixels, RotateFillScreenAndPanComposeFromThePhotosOwnPixels) {
    const Bytes halves = jpegOf([](int x, int y) { return x < 32 ? rgb(220, 20, 20) : rgb(20, 20, 220 - unsigned(y)); }, 64, 48);
    Viewer v(kScreenWidth, kScreenHeight, {{"a.jpg", halves}});
    v.paint();
    const std::vector<std::uint32_t> upright = v.ws.shown;
    const std::uint8_t* firstRows = v.s->shown.pixels.data();

    rotateCommand(*v.s, v.ws);
    repaint(v);
    const std::vector<std::uint32_t> turned = v.ws.shown;
    EXPECT_NE(turned, upright);
    // The photo's own rows are read turned where they lie: no second buffer.
    const std::uint8_t* rows = v.s->shown.pixels.data();
    EXPECT_FALSE(v.s->shown.turnedCopy);
    fillScreenCommand(*v.s, v.ws);  // stays turned
    repaint(v);
    EXPECT_EQ(v.s->shown.pixels.data(), rows);
    fillScreenCommand(*v.s, v.ws);
    repaint(v);
    EXPECT_EQ(v.ws.shown, turned);
    rotateCommand(*v.s, v.ws);
    repaint(v);
    EXPECT_EQ(v.ws.shown, upright);  // twice is the photo as it was, exactly
    EXPECT_EQ(v.s->shown.pixels.data(), rows);

    fillScreenCommand(*v.s, v.ws);
    repaint(v);
    v.ws.ctrlHeld = true;
    for (std::uint32_t arrow : {Key::Up, Key::Up, Key::Left}) press(v, arrow);
    EXPECT_EQ(v.s->shown.pixels.data(), firstRows);  // none of these decoded: the same rows throughout

    // A viewer that decodes the same file for this very view shows the same frame.
    Viewer fresh(kScreenWidth, kScreenHeight, {{"a.jpg", halves}});
    fresh.s->view.fillScreen = 1;
    fresh.s->view.pan.scrollY = v.s->view.pan.scrollY;
    fresh.s->view.pan.scrollX = v.s->view.pan.scrollX;
    fresh.paint();
    EXPECT_EQ(v.ws.shown, fresh.ws.shown);
}

TEST(KeptPixels, APhotoChangedOnDiskIsDecodedAgainOnAReload) {
    Viewer v(kScreenWidth, kScreenHeight, {{"a.jpg", plainJpeg(kRed)}});
    v.paint();
    v.scratch->write("a.jpg", plainJpeg(kBlue));
    rotateCommand(*v.s, v.ws);
    repaint(v);
    EXPECT_TRUE(near(centre(v), kBlue));
    // The Tintor button gives the pixels up: the next reload decodes.
    tintorCommand(*v.s, v.ws);
    EXPECT_FALSE(v.s->shown.pixels);
    v.reload();
    EXPECT_TRUE(v.s->shown.hasWholeDecode());
    EXPECT_TRUE(near(centre(v), kBlue));
}

// The command line's photo is read and decoded while the window system starts; the first paint
// takes it only when the bytes it reads itself are the same. A decode not yet ended by then is
// waited for with the note over the empty frame, and its end wakes the window.
TEST(StartPhoto, TheFirstPaintTakesThePhotoDecodedAtStartWhenItsBytesAreTheSame) {
    struct Case {
        const char* what;
        bool changed;         // b.jpg is written anew before the first paint
        bool stillDecoding;   // its decode has not ended at the first paint
    } cases[] = {
        {"unchanged", false, false},
        {"changed before the first paint", true, false},
        {"still decoding at the first paint", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchFolder scratch;
        ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
        scratch.write("a.jpg", plainJpeg(kRed));
        scratch.write("b.jpg", plainJpeg(kGreen));
        auto s = testing::freshState();
        if (c.stillDecoding) s->ahead.worker.setMode(Worker::Mode::Held);
        testing::FakeWindowSystem ws;
        ASSERT_TRUE(copyCommandLine(*s, scratch / "b.jpg"));
        startReadingStartPhoto(*s);
        if (c.changed) scratch.write("b.jpg", plainJpeg(kBlue));
        const std::uint8_t* decodedAtStart = s->ahead.photo.pixels.data();
        runViewer(*s, ws);
        ASSERT_GT(ws.shownWidth, 0);
        if (c.stillDecoding) {
            EXPECT_EQ(ws.shownPixel(ws.shownWidth / 2, ws.shownHeight / 2), kBorderColour);
            EXPECT_EQ(ws.note.firstLine, "b.jpg");
            EXPECT_EQ(ws.note.secondLine, kDecodingText);
            EXPECT_EQ(ws.timers.count(kDecodeTimer), 1u);  // the bar's
            EXPECT_EQ(ws.wakesPosted, 0);
            s->ahead.worker.wait();
            decodedAtStart = s->ahead.photo.pixels.data();
            EXPECT_EQ(ws.wakesPosted, 1);
            ws.deliverWakes();
            EXPECT_NE(ws.note.secondLine, kDecodingText);
        }
        ASSERT_TRUE(decodedAtStart);
        EXPECT_TRUE(near(ws.shownPixel(ws.shownWidth / 2, ws.shownHeight / 2), c.changed ? kBlue : kGreen));
        if (!c.changed) {
            EXPECT_EQ(s->shown.pixels.data(), decodedAtStart);
        }
        EXPECT_EQ(s->list.stepDirection, 1);
        EXPECT_EQ(s->ahead.active ? s->ahead.name : "", "");  // b is the last photo: nothing ahead
        ws.send(testing::FakeWindowSystem::kMain, Msg::Destroy);
    }
}

}  // namespace
}  // namespace glimmora
