// The shown photo's decode on its worker, through the recording fake: a decode that outlasts the
// repaint's short wait leaves the window live, with the empty frame and a note naming the photo;
// its end shows the photo; keys meanwhile step on or end, and the decode given up never reaches
// the screen. The worker is held: a test runs its job when it chooses, so nothing here is timed.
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
// until the test runs it, and nothing is decoded ahead: each step decodes its photo itself.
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
    // A decode still held is given up while the window system it wakes is still there.
    ~Slow() { dropShownDecode(*s); }
    // A key and the repaints it asks for.
    void press(std::uint32_t key) {
        this->key(key);
        ws.pumpPaints();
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

TEST(ShownDecode, ALongDecodeShowsTheEmptyFrameNamingThePhotoAndThenThePhoto) {
    Slow v;
    v.press(Key::End);
    // The repaint went back to the messages with the decode still on the worker.
    EXPECT_TRUE(v.s->decoding.worker.busy());
    EXPECT_EQ(v.centre(), kBorderColour);
    EXPECT_TRUE(v.decodingNote("d.jpg"));
    EXPECT_EQ(v.ws.timers.count(kDecodeTimer), 1u);
    EXPECT_EQ(v.s->captionText[0], '\0');
    // A repaint meanwhile (the window uncovered) presents the same frame and waits on.
    const int presents = v.ws.presentCount;
    v.paint();
    EXPECT_EQ(v.ws.presentCount, presents + 1);
    EXPECT_TRUE(v.s->decoding.worker.busy());

    v.finishDecode();
    EXPECT_TRUE(near(v.centre(), kYellow));
    EXPECT_TRUE(v.ws.note.empty());
    EXPECT_EQ(v.ws.timers.count(kDecodeTimer), 0u);
    EXPECT_TRUE(v.s->shown.notShown.empty());
    EXPECT_FALSE(v.s->decoding.active);
}

// Right and Left give the decode up (it stops at its next rows, before the screen sees any) and
// decode the photo stepped to; the wake of the decode given up changes nothing.
TEST(ShownDecode, AStepDuringALongDecodeGivesItUpAndShowsThePhotoSteppedTo) {
    struct Case {
        const char* what;
        std::uint32_t key;
        const char* name;
        std::uint32_t colour;
    } cases[] = {
        {"Left", Key::Left, "c.jpg", kBlue},
        {"Home", Key::Home, "a.jpg", kRed},
    };
    for (const Case& c : cases) {
        Slow v;
        v.press(Key::End);
        ASSERT_TRUE(v.decodingNote("d.jpg")) << c.what;
        v.press(c.key);
        EXPECT_TRUE(v.decodingNote(c.name)) << c.what;
        EXPECT_EQ(v.centre(), kBorderColour) << c.what;
        // The job given up ran to its cancel check and woke the window, which found nothing of it.
        EXPECT_EQ(v.ws.wakesPosted, 1) << c.what;
        v.ws.deliverWakes();
        EXPECT_TRUE(v.decodingNote(c.name)) << c.what;
        v.finishDecode();
        EXPECT_TRUE(near(v.centre(), c.colour)) << c.what << std::hex << " " << v.centre();
        EXPECT_EQ(v.s->list.currentName(), c.name) << c.what;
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

// The photo decoded ahead is the one stepped to and still decoding: the window waits for that
// decode without blocking (its timer looks), and takes it whole.
TEST(ShownDecode, AStepToAPhotoStillDecodingAheadWaitsForItWithoutBlocking) {
    Slow v;
    startDecodeAhead(*v.s);  // b posted, held
    ASSERT_TRUE(v.s->ahead.worker.busy());
    v.press(Key::Right);
    EXPECT_TRUE(v.decodingNote("b.jpg"));
    EXPECT_TRUE(v.s->decoding.awaitingAhead);
    EXPECT_FALSE(v.s->decoding.worker.busy());
    v.send(Msg::Timer, kDecodeTimer);  // not yet
    v.ws.pumpPaints();
    EXPECT_TRUE(v.decodingNote("b.jpg"));

    v.s->ahead.worker.wait();
    const std::uint8_t* rows = v.s->ahead.photo.pixels.data();
    v.send(Msg::Timer, kDecodeTimer);
    v.ws.pumpPaints();
    EXPECT_TRUE(near(v.centre(), kGreen));
    EXPECT_EQ(v.s->shown.pixels.data(), rows);
    EXPECT_TRUE(v.ws.note.empty());
}

}  // namespace
}  // namespace glimmora
