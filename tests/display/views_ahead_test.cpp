// The shown photo's frames for Rotate and Fill Screen, made on the views worker while the user
// looks: whatever stands in, the screen gets the very frame the window's thread would compose.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "display/views_ahead.h"
#include "tests/decode/decode_test_support.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::Viewer;
using Bytes = std::vector<unsigned char>;

// Every pixel differs from its neighbours, so that a misplaced or mirrored read shows.
Bytes patternedJpeg(int w, int h, unsigned seed) {
    return testing::colourJpeg(w, h, [seed](int x, int y) {
        return ((unsigned(x) * 7 + seed) & 255) << 16 | ((unsigned(y) * 5 + seed * 3) & 255) << 8 |
               ((unsigned(x * y) + seed) & 255);
    });
}

void repaint(Viewer& v) {
    if (v.ws.paintPending) {
        v.ws.paintPending = false;
        v.paint();
    }
}

std::vector<std::uint8_t> frameBytes(const Viewer& v) {
    const Surface& f = v.s->window.frameSurface;
    if (!f) return {};
    return {f.buffer.data(), f.buffer.data() + f.buffer.size()};
}

// What the job made, collected as a command's repaint collects it.
std::vector<const std::uint8_t*> framesMadeAhead(Viewer& v) {
    settleViewsAhead(*v.s);
    std::vector<const std::uint8_t*> made;
    for (const PreparedFrame& f : v.s->views.frames) made.push_back(f.frame.buffer.data());
    return made;
}

struct Action {
    const char* name;
    std::function<void(Viewer&)> act;
};
const Action kRotate{"Rotate", [](Viewer& v) { rotateCommand(*v.s, v.ws); }};
const Action kFill{"Fill Screen", [](Viewer& v) { fillScreenCommand(*v.s, v.ws); }};
const Action kPan{"a pan step", [](Viewer& v) { panPhoto(*v.s, v.ws, Key::Down); }};
// Seen by the next command's reload.
const Action kChangeFile{"the file changed on disk",
                         [](Viewer& v) { v.scratch->write("a.jpg", patternedJpeg(500, 260, 7)); }};
const Action kResize{"a resized window", [](Viewer& v) {
                         v.s->window.clientRect = {0, 0, 300, 250};
                         v.s->reloadPending = true;
                         v.ws.paintPending = true;
                     }};

struct Case {
    const char* name;
    bool fillScreen;  // at the start
    std::vector<Action> actions;
    std::vector<bool> standsIn;  // after each action: a frame made ahead is the frame
};

TEST(ViewsAhead, RotateAndFillScreenShowTheFrameTheWindowWouldCompose) {
    const Case cases[] = {
        {"Rotate twice", false, {kRotate, kRotate}, {true, false}},  // the second is the photo's kept frame
        {"Fill Screen twice", false, {kFill, kFill}, {true, false}},
        {"Rotate, then Fill Screen, then Rotate", false, {kRotate, kFill, kRotate}, {true, true, true}},
        {"from Fill Screen: Rotate, then Fill Screen", true, {kRotate, kFill}, {true, true}},
        {"panned, then Rotate", true, {kPan, kRotate, kRotate}, {false, true, true}},
        {"the file changed, then Rotate, then Fill Screen", false, {kChangeFile, kRotate, kFill}, {false, false, true}},
        {"resized, then Fill Screen", false, {kResize, kFill}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<testing::PhotoFile> files = {{"a.jpg", patternedJpeg(500, 260, 1)}};
        Viewer ahead(320, 240, files), composed(320, 240, files);
        // Held: the job waits for the settle, which raises its cancel first, so nothing is made.
        composed.s->views.worker.setMode(Worker::Mode::Held);
        for (Viewer* v : {&ahead, &composed}) {
            v->s->view.fillScreen = c.fillScreen;
            v->paint();
        }
        ASSERT_TRUE(ahead.s->shown.hasWholeDecode());
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            SCOPED_TRACE(c.actions[i].name);
            const std::vector<const std::uint8_t*> made = framesMadeAhead(ahead);
            for (Viewer* v : {&ahead, &composed}) {
                c.actions[i].act(*v);
                repaint(*v);
            }
            const std::uint8_t* shown = ahead.s->window.frameSurface.buffer.data();
            EXPECT_EQ(std::find(made.begin(), made.end(), shown) != made.end(), c.standsIn[i]);
            EXPECT_TRUE(composed.s->views.frames.empty());
            EXPECT_EQ(frameBytes(ahead), frameBytes(composed));
            EXPECT_EQ(ahead.ws.shown, composed.ws.shown);
        }
    }
}

// No frame is made while zoomed or turned by quarters (those views are composed as ever), and the
// frames made go when the view leaves them.
TEST(ViewsAhead, NothingIsMadeForAZoomOrAQuarterTurn) {
    Viewer v(320, 240, {{"a.jpg", patternedJpeg(500, 260, 1)}});
    v.paint();
    EXPECT_EQ(framesMadeAhead(v).size(), 2u);
    v.s->view.zoom.steps = 1;
    v.reload();
    EXPECT_TRUE(framesMadeAhead(v).empty());
    v.s->view.zoom = Zoom{};
    v.s->view.quarterTurns = 1;
    v.reload();
    EXPECT_TRUE(framesMadeAhead(v).empty());
    v.s->view.quarterTurns = 0;
    v.reload();
    EXPECT_EQ(framesMadeAhead(v).size(), 2u);
}

// On its own thread the job may still run when the user acts: a step or Rotate stops it at its
// next band before the rows change, and the frame is the one composed whole.
TEST(ViewsAhead, ACommandWhileTheJobRunsStopsItFirst) {
    const std::vector<testing::PhotoFile> files = {{"a.jpg", patternedJpeg(1600, 1200, 1)},
                                                   {"b.jpg", patternedJpeg(1600, 1200, 2)}};
    for (const Action& action : {kRotate, kFill, Action{"a step", [](Viewer& v) { v.key(Key::Right); }}}) {
        SCOPED_TRACE(action.name);
        Viewer threaded(640, 480, files), composed(640, 480, files);
        threaded.s->views.worker.setMode(Worker::Mode::Thread);
        composed.s->views.worker.setMode(Worker::Mode::Held);
        for (Viewer* v : {&threaded, &composed}) {
            v->paint();
            action.act(*v);
            repaint(*v);
        }
        EXPECT_EQ(frameBytes(threaded), frameBytes(composed));
        EXPECT_EQ(threaded.ws.shown, composed.ws.shown);
        settleViewsAhead(*threaded.s);
    }
}

}  // namespace
}  // namespace glimmora
