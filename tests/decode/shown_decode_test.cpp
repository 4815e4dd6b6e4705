// The shown photo's decode on its worker, and the wait for the photo still decoding ahead, through
// the recording fake: a decode that outlasts the repaint's short wait leaves the window live, with
// the empty frame and a note naming the photo; its job's end wakes the window, which shows the
// photo; keys meanwhile step on or end, and the decode given up never reaches the screen. The
// workers are held: a test runs a job when it chooses, so nothing here is timed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/surface.h"
#include "controls/menu_bar.h"
#include "decode/decode_ahead.h"
#include "decode/shown_decode.h"
#include "shell/main_window.h"
#include "shell/repaint.h"
#include "tests/decode/decode_test_support.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::Bytes;
using testing::Viewer;
using testing::rgb;

constexpr int kWidth = 320, kHeight = 240;
const std::uint32_t kRed = rgb(200, 30, 30), kGreen = rgb(30, 200, 30), kBlue = rgb(30, 30, 200),
                    kYellow = rgb(200, 200, 30);

Bytes plain(std::uint32_t colour) {
    return testing::colourJpeg(64, 48, [colour](int, int) { return colour; });
}

// Within a few levels on every channel: a JPEG's solid colour comes back nearly, not exactly.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) return false;
    return true;
}

// a, b, c and d (red, green, blue, yellow), a shown; then every decode is held on its worker
// until the test runs it, and nothing is decoded ahead unless the test posts it: each step
// decodes its photo itself.
struct Slow : Viewer {
    explicit Slow(std::vector<testing::PhotoFile> photos = {{"a.jpg", plain(kRed)},
                                                            {"b.jpg", plain(kGreen)},
                                                            {"c.jpg", plain(kBlue)},
                                                            {"d.jpg", plain(kYellow)}})
        : Viewer(kWidth, kHeight, photos) {
        // The fake delivers repaints and wakes to the viewer's own procedure.
        ws.setWindowProc(testing::FakeWindowSystem::kMain,
                         [this](WindowHandle, Msg message, std::uintptr_t wParam, std::intptr_t lParam) {
                             return send(message, wParam, lParam);
                         });
        s->list.currentIndex = 0;
        s->startUp.startPath = s->list.pathOf(0);
        paint();
        dropDecodeAhead(*s);
        s->ahead.worker.setMode(Worker::Mode::Held);
        s->decoding.worker.setMode(Worker::Mode::Held);
        ws.wakesPosted = 0;  // the first photo's decode, run at once
    }
    // A decode still held, and the wait for the photo ahead, are given up while the window system
    // they wake is still there.
    ~Slow() { dropShownDecode(*s); }
    // A key and the repaints it asks for.
    void press(std::uint32_t key) {
        this->key(key);
        ws.pumpPaints();
    }
    // A step the repaint cannot finish within its short wait: End to d, decoding on its own
    // worker, or (`ahead`) Right to b, still decoding ahead.
    void startLongWait(bool ahead) {
        if (ahead) startDecodeAhead(*s);  // b posted, held
        press(ahead ? Key::Right : Key::End);
    }
    // The worker runs its job to its end; its wake reaches the window.
    void finishDecode() {
        s->decoding.worker.wait();
        ws.deliverWakes();
    }
    std::uint32_t centre() const { return at(kWidth / 2, kHeight / 2); }
    bool decodingNote(const std::string& name) const {
        return ws.note.firstLine == name && ws.note.secondLine == kDecodingText;
    }
};

// A decode that outlasts the repaint's short wait, the photo's own or that of the photo still
// decoding ahead when the user steps to it: the empty frame naming the photo, then, once the
// job's wake is delivered, the photo, its rows taken whole. The photo ahead needs no timer.
TEST(ShownDecode, ALongDecodeShowsTheEmptyFrameNamingThePhotoAndThenThePhoto) {
    struct Case {
        const char* what;
        bool ahead;  // b, decoding ahead, stepped to with Right; else d, End's own decode
        const char* name;
        std::uint32_t colour;
    } cases[] = {
        {"its own decode", false, "d.jpg", kYellow},
        {"the photo still decoding ahead", true, "b.jpg", kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slow v;
        v.startLongWait(c.ahead);
        Worker& worker = c.ahead ? v.s->ahead.worker : v.s->decoding.worker;
        // The repaint went back to the messages with the decode still on its worker.
        EXPECT_TRUE(worker.busy());
        EXPECT_EQ(v.s->decoding.awaitingAhead, c.ahead);
        EXPECT_EQ(v.s->decoding.worker.busy(), !c.ahead);  // the photo ahead is not decoded again
        EXPECT_EQ(v.centre(), kBorderColour);
        EXPECT_TRUE(v.decodingNote(c.name));
        // A timer moves the bar (and looks for the photo's own decode's end beside its wake): no bar
        // before the decoder has said how far it has come, then the fraction it says.
        EXPECT_EQ(v.ws.timers.count(kDecodeTimer), 1u);
        EXPECT_LT(v.ws.note.progress, 0.0f);
        (c.ahead ? v.s->ahead.progress : v.s->decoding.progress).store(0.25f);
        v.send(Msg::Timer, kDecodeTimer);
        EXPECT_TRUE(v.decodingNote(c.name));
        EXPECT_EQ(v.ws.note.progress, 0.25f);
        EXPECT_TRUE(worker.busy());
        EXPECT_EQ(v.s->captionText[0], '\0');
        // A repaint meanwhile (the window uncovered) presents the same frame and waits on.
        const int presents = v.ws.presentCount;
        v.paint();
        EXPECT_EQ(v.ws.presentCount, presents + 1);
        EXPECT_TRUE(worker.busy());
        EXPECT_TRUE(v.decodingNote(c.name));
        EXPECT_EQ(v.ws.wakesPosted, 0);

        worker.wait();  // the job runs to its end
        const std::uint8_t* rows = (c.ahead ? v.s->ahead.photo : v.s->decoding.photo).pixels.data();
        ASSERT_TRUE(rows);
        EXPECT_EQ(v.ws.wakesPosted, 1);
        v.ws.deliverWakes();
        EXPECT_TRUE(near(v.centre(), c.colour)) << std::hex << v.centre();
        EXPECT_EQ(v.s->shown.pixels.data(), rows);
        EXPECT_TRUE(v.ws.note.empty());
        EXPECT_EQ(v.ws.timers.count(kDecodeTimer), 0u);
        EXPECT_TRUE(v.s->shown.notShown.empty());
        EXPECT_FALSE(v.s->decoding.active);
        EXPECT_FALSE(v.s->decoding.awaitingAhead);
        // A wake that comes when nothing is waited for does nothing at all.
        const std::size_t calls = v.ws.calls.size();
        const int presentsNow = v.ws.presentCount;
        v.send(Msg::Wake);
        v.ws.pumpPaints();
        EXPECT_EQ(v.ws.calls.size(), calls);
        EXPECT_EQ(v.ws.presentCount, presentsNow);
    }
}

// A step gives the decode waited for up (it stops at its next rows, before the screen sees any)
// and decodes the photo stepped to. The wake of a decode given up, or of the photo ahead whose job
// ended just as the user stepped on, finds the photo stepped to still decoding and does nothing;
// the photo ahead given up before its end wakes no one.
TEST(ShownDecode, AStepDuringALongDecodeGivesItUpAndShowsThePhotoSteppedTo) {
    struct Case {
        const char* what;
        bool ahead;       // the wait is for b decoding ahead (Right); else for d's own decode (End)
        bool endedFirst;  // b's job ended just before the step, its wake not yet delivered
        std::uint32_t key;
        const char* name;
        std::uint32_t colour;
        int wakes;  // posted by the decode given up
    } cases[] = {
        {"Left from d's own decode", false, false, Key::Left, "c.jpg", kBlue, 1},
        {"Home from d's own decode", false, false, Key::Home, "a.jpg", kRed, 1},
        {"Right from the wait for b ahead", true, false, Key::Right, "c.jpg", kBlue, 0},
        {"Left from the wait for b ahead", true, false, Key::Left, "a.jpg", kRed, 0},
        {"Right just as b's decode ahead ended", true, true, Key::Right, "c.jpg", kBlue, 1},
        {"Home just as b's decode ahead ended", true, true, Key::Home, "a.jpg", kRed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slow v;
        v.startLongWait(c.ahead);
        ASSERT_TRUE(v.decodingNote(c.ahead ? "b.jpg" : "d.jpg"));
        if (c.endedFirst) v.s->ahead.worker.wait();
        v.press(c.key);
        EXPECT_TRUE(v.decodingNote(c.name));
        EXPECT_EQ(v.centre(), kBorderColour);
        EXPECT_EQ(v.ws.wakesPosted, c.wakes);
        const std::size_t calls = v.ws.calls.size();
        const int presents = v.ws.presentCount;
        v.ws.deliverWakes();
        EXPECT_EQ(v.ws.calls.size(), calls);
        EXPECT_EQ(v.ws.presentCount, presents);
        EXPECT_TRUE(v.decodingNote(c.name));
        v.finishDecode();
        EXPECT_TRUE(near(v.centre(), c.colour)) << std::hex << v.centre();
        EXPECT_EQ(v.s->list.currentName(), c.name);
    }
}

TEST(ShownDecode, EndingKeysDuringALongDecodeStopItAndEndTheViewer) {
    struct Case {
        const char* what;
        Msg message;
        std::uint32_t key;
    } cases[] = {
        {"Alt+F4", Msg::SysKeyDown, Key::F4},
        {"Esc, started with a photo", Msg::KeyDown, Key::Escape},
        {"q", Msg::KeyDown, 'Q'},
    };
    for (const Case& c : cases) {
        Slow v;
        v.press(Key::End);
        ASSERT_TRUE(v.s->decoding.worker.busy()) << c.what;
        v.send(c.message, c.key);
        EXPECT_EQ(v.ws.count("destroyWindow 1"), 1) << c.what;
        EXPECT_TRUE(v.ws.quitPosted) << c.what;
        // The shutdown gave the decode up and waited for it to stop.
        EXPECT_FALSE(v.s->decoding.worker.busy()) << c.what;
        EXPECT_FALSE(v.s->decoding.active) << c.what;
        EXPECT_FALSE(v.s->decoding.photo.pixels) << c.what;
        EXPECT_FALSE(v.s->shown.pixels) << c.what;
        const int presents = v.ws.presentCount;
        v.ws.deliverWakes();  // to a window gone
        EXPECT_EQ(v.ws.presentCount, presents) << c.what;
    }
}

// Rotate, Tintor and the caption find no photo while it decodes; what was asked of the view
// applies to the photo once it is there, and the decode is not started again.
TEST(ShownDecode, CommandsDuringALongDecodeActOnNoPhotoAndRotateAppliesAtItsEnd) {
    const Bytes halves =
        testing::colourJpeg(64, 48, [](int x, int) { return x < 32 ? std::uint32_t(kRed) : std::uint32_t(kBlue); });
    Slow v({{"a.jpg", plain(kGreen)}, {"b.jpg", halves}});
    v.press(Key::End);
    ASSERT_TRUE(v.decodingNote("b.jpg"));
    tintorCommand(*v.s, v.ws);
    EXPECT_TRUE(v.ws.started.empty());
    rotateCommand(*v.s, v.ws);
    v.ws.pumpPaints();
    EXPECT_EQ(v.ws.wakesPosted, 0);  // the same job goes on
    EXPECT_TRUE(v.decodingNote("b.jpg"));
    v.finishDecode();
    // Turned by a half: the blue half on the left (the photo lies centred, at its own size).
    EXPECT_TRUE(near(v.at(kWidth / 2 - 16, kHeight / 2), kBlue)) << std::hex << v.at(kWidth / 2 - 16, kHeight / 2);
    EXPECT_TRUE(near(v.at(kWidth / 2 + 16, kHeight / 2), kRed));
}

// The outcomes that need words keep them when the decode ran on the worker.
TEST(ShownDecode, AFailedLongDecodeSaysSoAsADecodeOnTheWindowsThreadWould) {
    Bytes garbled = plain(kBlue);
    for (std::size_t i = 3; i < 40 && i < garbled.size(); ++i) garbled[i] = 0x11;  // no JPEG markers past SOI
    const Bytes huge = testing::withFrameSize(plain(kBlue), 60000, 60000);
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(Slow&)> check;
    } cases[] = {
        {"undecodable: its box, then the viewer ends", garbled,
         [](Slow& v) {
             EXPECT_EQ(v.ws.messages.size(), 1u);
             EXPECT_EQ(v.ws.count("destroyWindow 1"), 1);
             EXPECT_EQ(v.s->exitCode, 1);
         }},
        {"too big: its box, then the next photo is decoded", huge,
         [](Slow& v) {
             ASSERT_EQ(v.ws.messages.size(), 1u);
             EXPECT_NE(v.ws.messages[0].find("too big"), std::string::npos) << v.ws.messages[0];
             EXPECT_EQ(v.s->list.currentName(), "c.jpg");
             EXPECT_TRUE(v.decodingNote("c.jpg"));
         }},
    };
    for (const Case& c : cases) {
        Slow v({{"a.jpg", plain(kGreen)}, {"b.jpg", c.bytes}, {"c.jpg", plain(kYellow)}});
        v.s->list.currentIndex = 0;
        v.press(Key::Right);
        ASSERT_TRUE(v.decodingNote("b.jpg")) << c.what;
        v.finishDecode();
        c.check(v);
    }
}

}  // namespace
}  // namespace glimmora
