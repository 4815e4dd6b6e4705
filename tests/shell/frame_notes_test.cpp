/*
 * Drives a viewer with messages and paints, then reads from its recording window system which text
 * note lies over the frame. A paint puts a note up, either the menu hint or the empty-folder text;
 * the hint then goes at the first input or when its timer fires, while the empty-folder text lasts
 * as long as the list is empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/frame_notes.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::plainBitmap;
using testing::rgb;
using testing::Viewer;

// Two photos with the hint owed, the first frame painted: the hint is on it.
struct HintedViewer : Viewer {
    HintedViewer()
        : Viewer(320, 240, {{"a.bmp", plainBitmap(64, 48, rgb(200, 0, 0))}, {"b.bmp", plainBitmap(64, 48, rgb(0, 0, 200))}}) {
        s->showMenuHint = true;
        paint();
    }
};

TEST(Hint, TheFirstInputTakesItAwayAndStillActs) {
    struct Case {
        const char* what;
        Msg message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        int expectedIndex;  // where the input leads
    } cases[] = {
        {"Right steps", Msg::KeyDown, Key::Right, 0, 1},
        {"End jumps", Msg::KeyDown, Key::End, 0, 1},
        {"a key without a binding", Msg::KeyDown, 'X', 0, 0},
        {"the wheel towards the user steps", Msg::MouseWheel, makeWheelWParam(-kWheelNotch), makeLParam(5, 100), 1},
        {"a click", Msg::LButtonDown, 0, makeLParam(100, 100), 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh viewer, because the first input uses the hint up.
        HintedViewer v;
        ASSERT_EQ(v.ws.note.firstLine, kMenuHintText);
        v.send(c.message, c.wParam, c.lParam);
        EXPECT_TRUE(v.ws.note.empty()) << c.what;
        EXPECT_EQ(v.ws.timers.count(kHintTimer), 0u) << c.what;
        // With two photos, index 1 is both the next and the last, so Right and End both lead
        // there.
        EXPECT_EQ(v.s->list.currentIndex, c.expectedIndex) << c.what;
        EXPECT_TRUE(v.ws.messages.empty()) << c.what;
    }
}

TEST(Hint, ItsTimerTakesItAwayAndItNeverComesBack) {
    HintedViewer v;
    ASSERT_EQ(v.ws.timers.count(kHintTimer), 1u);
    v.send(Msg::Timer, std::uintptr_t(kHintTimer));
    EXPECT_TRUE(v.ws.note.empty());
    EXPECT_EQ(v.ws.timers.count(kHintTimer), 0u);
    v.key(Key::Right);
    v.paint();
    EXPECT_TRUE(v.ws.note.empty());
    // Counted after the step and the repaint, so a third call would mean the note was touched
    // again.
    EXPECT_EQ(v.ws.count("showNote"), 2);  // the hint, and its removal
}

TEST(Hint, AMouseMoveLeavesIt) {
    HintedViewer v;
    v.move(100, 100);
    EXPECT_EQ(v.ws.note.firstLine, kMenuHintText);
}

TEST(EmptyFolder, TheFrameSaysSoAndNoHintIsShown) {
    Viewer v(320, 240, {});
    v.s->showMenuHint = true;
    v.paint();
    EXPECT_EQ(v.ws.note.firstLine, "No photos to show here.");
    EXPECT_EQ(v.ws.note.secondLine, v.s->list.folder);
    // The flag is set, yet no timer starts: this note must not time out.
    EXPECT_EQ(v.ws.count("setTimer"), 0);
    EXPECT_TRUE(v.ws.messages.empty());
    // A key takes nothing away: the folder is still empty.
    v.key(Key::Right);
    v.paint();
    EXPECT_EQ(v.ws.note.firstLine, "No photos to show here.");
}

TEST(EmptyFolder, DeletingTheLastPhotoSaysSoAndTheHintGoes) {
    Viewer v(320, 240, {{"a.bmp", plainBitmap(64, 48, rgb(200, 0, 0))}});
    v.s->showMenuHint = true;
    v.paint();
    ASSERT_EQ(v.ws.note.firstLine, kMenuHintText);
    // Delete is also the first input here, so the hint goes and the repaint finds an empty list.
    v.key(Key::Delete);
    v.paint();
    EXPECT_EQ(v.s->list.count(), 0);
    EXPECT_EQ(v.ws.note.firstLine, "No photos to show here.");
    // Ctrl+Z brings the photo back, and the note goes.
    v.ws.ctrlHeld = true;
    v.key('Z');
    v.paint();
    EXPECT_EQ(v.s->list.count(), 1);
    // Empty also means that the hint, once taken away, does not return with the photo.
    EXPECT_TRUE(v.ws.note.empty());
}

}  // namespace
}  // namespace glimmora
