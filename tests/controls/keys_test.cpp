/*
 * Feeds keys, typed characters, wheel turns and the right button to a viewer built on a fake
 * window system, then checks the viewer's state in s and the calls recorded in ws. A handler does
 * not redraw by itself: it sets reloadPending and asks for a repaint, and the tests read both.
 * Stop flags raised by a real pan come from the layout that follows a step, so the test that walks
 * to an edge goes through pan(), which runs that layout, while the others call key() and set state
 * by hand. Ctrl is a state of the fake that stays as last set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/key_table.h"
#include "controls/keys.h"
#include "display/layout.h"
#include "shell/main_window.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

// Five photos in /photos, the third shown, on a 1920 x 1080 screen.
struct Viewer : testing::Viewer {
    Viewer() : testing::Viewer(testing::systemPath("/photos").c_str(), testing::numberedNames(5), 2) {}
    // The frame rebuild that follows a pan step: its layout, which may raise a stop flag.
    void rebuild() {
        // Clearing the flag here lets a later check of reloadPending tell a new request from the
        // last step's.
        applyViewLayout(*s);
        s->reloadPending = 0;
    }
    // Ctrl+arrow, then the rebuild the repaint would run when one was asked for.
    bool pan(std::uint32_t vk) {
        // The count runs on over the viewer's whole life, so only a rise across this one key press
        // shows that a repaint was asked for. Ctrl stays held afterwards, and a test that goes on
        // to navigate must release it.
        int before = ws.invalidateCount;
        ws.ctrlHeld = true;
        key(vk);
        bool repainted = ws.invalidateCount > before;
        if (repainted) rebuild();
        return repainted;
    }
};

// The start at index 2 of 0 to 4 keeps the four outcomes apart: back gives 1, forward 3, Home 0
// and End 4.
TEST(Keys, TheKeyTableMovesThroughTheList) {
    struct Case {
        const char* what;
        std::uint32_t vk;
        int expected;
    } cases[] = {
        {"Backspace", Key::Back, 1}, {"Page Up", Key::PageUp, 1},  {"Left", Key::Left, 1},    {"Up", Key::Up, 1},
        {"Enter", Key::Return, 3},   {"Space", Key::Space, 3},    {"Page Down", Key::PageDown, 3}, {"Right", Key::Right, 3},
        {"Down", Key::Down, 3},      {"Home", Key::Home, 0},      {"End", Key::End, 4},
    };
    for (const Case& c : cases) {
        for (bool ctrl : {false, true}) {
            // Ctrl adds nothing outside Fill Screen mode: Ctrl+Right is Right, Ctrl+Enter is Enter.
            Viewer v;
            v.ws.ctrlHeld = ctrl;
            // Starts half turned, so that the 0 expected below shows the move cancelling the turn.
            v.s->view.rotated = 1;
            EXPECT_EQ(v.key(c.vk), 0) << c.what;
            EXPECT_EQ(v.s->list.currentIndex, c.expected) << c.what << " ctrl " << ctrl;
            EXPECT_EQ(v.s->reloadPending, 1) << c.what;
            EXPECT_EQ(v.s->view.rotated, 0) << c.what;
            EXPECT_EQ(v.ws.invalidateCount, 1) << c.what;
        }
    }
}

TEST(Keys, InFillScreenModeArrowsWithoutCtrlStillNavigate) {
    // The first element names std::pair so that the list's element type can be deduced; the bare
    // braces after it convert to that type.
    for (auto [vk, expected] : {std::pair{Key::Up, 1}, {Key::Left, 1}, {Key::Down, 3}, {Key::Right, 3}}) {
        Viewer v;
        v.s->view.fillScreen = 1;
        v.key(vk);
        EXPECT_EQ(v.s->list.currentIndex, expected) << vk;
        EXPECT_EQ(v.s->view.pan.scrollX, 0);
        EXPECT_EQ(v.s->view.pan.scrollY, 0);
    }
}

TEST(Keys, UnboundKeysDoNothingAndStillReturnZero) {
    for (std::uint32_t vk : {0x41u, 0x5Au, 0x31u, 0x71u /* F2 */, std::uint32_t(Key::Control), 0x2Du /* Insert */, 0u}) {
        Viewer v;
        EXPECT_EQ(v.key(vk), 0) << vk;
        // An empty record is stricter than an unchanged index: it also rules out a repaint, a
        // message or a closed window.
        EXPECT_TRUE(v.ws.calls.empty()) << vk;
        EXPECT_EQ(v.s->list.currentIndex, 2);
        EXPECT_EQ(v.s->reloadPending, 0);
    }
}

TEST(Keys, DeleteSendsTheShownPhotoToTheTrash) {
    Viewer v;
    v.key(Key::Delete);
    EXPECT_EQ(v.ws.trashPaths, (std::vector<std::string>{testing::systemPath("/photos/p2.jpg")}));
    // The entry leaves the list too, so five names become four.
    EXPECT_EQ(v.s->list.count(), 4);
}

TEST(Keys, EscapeWithoutAnInstallFolderEndsTheViewerWithoutADialog) {
    Viewer v;
    v.key(Key::Escape);
    EXPECT_EQ(v.ws.count("openFileDialog"), 0);
    EXPECT_EQ(v.ws.count("destroyWindow 1"), 1);
}

TEST(Wheel, OnePhotoANotchTowardsTheUserForwardAwayBack) {
    struct Case {
        const char* what;
        std::vector<int> turns;  // in 1/120 of a notch, negative towards the user
        int expectedIndex;       // from photo 2 of 5
        // A notch at either end of the list asks for no repaint. Four notches towards the user
        // from index 2 reach 3 and 4, and the last two do nothing, which leaves 2 steps. For the
        // carried remainder, -90 does nothing, the next -90 makes -180, which is one step with -60
        // left over, and -60 more completes the second.
        int expectedSteps;       // repaints asked for
    } cases[] = {
        {"one notch towards", {-120}, 3, 1},
        {"one notch away", {120}, 1, 1},
        {"two notches towards, one away", {-120, -120, 120}, 3, 3},
        {"two notches in one event", {-240}, 4, 2},
        {"a fine wheel's eighths make one notch", {-15, -15, -15, -15, -15, -15, -15, -15}, 3, 1},
        {"less than a notch does nothing", {-119}, 2, 0},
        {"a remainder carries into the next notch", {-90, -90, -60}, 4, 2},
        {"a turn back starts afresh", {-100, 100, -100}, 2, 0},
        {"past the last photo", {-120, -120, -120, -120}, 4, 2},
        {"before the first photo", {360, 120}, 0, 2},
    };
    for (const Case& c : cases) {
        // One viewer takes all the turns of a case, because the part of a notch left over has to
        // survive from one event to the next.
        Viewer v;
        for (int turn : c.turns)
            EXPECT_EQ(mainWindowProc(*v.s, v.ws, testing::FakeWindowSystem::kMain, Msg::MouseWheel, makeWheelWParam(turn),
                                     makeLParam(500, 400)),
                      0)
                << c.what;
        EXPECT_EQ(v.s->list.currentIndex, c.expectedIndex) << c.what;
        EXPECT_EQ(v.ws.invalidateCount, c.expectedSteps) << c.what;
    }
}

TEST(Wheel, TheTurnTravelsAsASignedHalfOfWParam) {
    for (int turn : {-32768, -120, -1, 1, 120, 32767}) EXPECT_EQ(wheelTurn(makeWheelWParam(turn)), turn);
    // -120 in 16 bits is 0xFF88, which sits in the upper half of the low 32 bits. The value is
    // built unsigned, so the sign does not spread into the high bits of a 64-bit wParam.
    EXPECT_EQ(makeWheelWParam(-120), std::uintptr_t(0xFF880000u));  // Win32's packing
}

TEST(Help, F1QuestionMarkSlashAndTheRightButtonShowTheHelp) {
    Viewer v;
    v.key(Key::F1);
    EXPECT_EQ(v.send(Msg::Char, '?'), 0);
    EXPECT_EQ(v.send(Msg::Char, '/'), 0);
    EXPECT_EQ(v.send(Msg::RButtonDown, 0, makeLParam(5, 500)), 0);
    // Stops the test on a wrong count, since the loop below indexes four entries.
    ASSERT_EQ(v.ws.messages.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(v.ws.messages[i], helpText());
        EXPECT_EQ(v.ws.messageTitles[i], "Glimmora");
    }
    EXPECT_EQ(v.ws.count("messageBox 1"), 4);

    // Other characters show nothing.
    for (std::uint32_t ch : {'a', '.', '\\', ' '}) v.send(Msg::Char, ch);
    EXPECT_EQ(v.ws.messages.size(), 4u);
}

TEST(Help, TheTextOpensWithTheStripAndTheMouseThenHasALineForEachThingTheKeysDo) {
    const std::string text = helpText();
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("Move the mouse pointer near the top of the photo to show its name and the\n", 0), 0u);
    EXPECT_NE(text.find("Hold the left mouse button down to show the photo in its full size."), std::string::npos);
    const std::size_t keys = text.find("\nKeys:\n");
    ASSERT_NE(keys, std::string::npos);
    std::string expected;
    for (const KeyHelpLine& line : keyHelpLines()) expected += "\n" + line.keys + ": " + line.help;
    // "\nKeys:\n" has 7 characters. Skipping 6 keeps its last newline, which matches the newline
    // that starts each expected line, and comparing to the end of the text shows that nothing
    // follows the list.
    EXPECT_EQ(text.substr(keys + 6), expected);
    // The loop above would agree with any table, so these three lines pin actual wording.
    EXPECT_NE(expected.find("\nRight, Down, Space, Enter, Page Down: Show the next photo."), std::string::npos);
    EXPECT_NE(expected.find("\nF1, ?, /: Show this help."), std::string::npos);
    EXPECT_NE(expected.find("\nQ, Ctrl+W, Alt+F4: End Glimmora."), std::string::npos);
}

TEST(Pan, CtrlArrowsInFillScreenModeMoveTheOffsetByOneStep) {
    struct Case {
        std::uint32_t vk;
        // The offset moves against the arrow: Up adds 20 to scrollY and Down takes 20 away, and
        // Left and Right do the same to scrollX.
        int scrollX, scrollY;
    } cases[] = {{Key::Up, 0, 20}, {Key::Down, 0, -20}, {Key::Left, 20, 0}, {Key::Right, -20, 0}};
    for (const Case& c : cases) {
        Viewer v;
        v.s->view.fillScreen = 1;
        v.s->view.rotated = 1;
        v.ws.ctrlHeld = true;
        v.key(c.vk);
        EXPECT_EQ(v.s->list.currentIndex, 2);
        EXPECT_EQ(v.s->view.pan.scrollX, c.scrollX) << c.vk;
        EXPECT_EQ(v.s->view.pan.scrollY, c.scrollY) << c.vk;
        // Every step rebuilds the frame and cancels the half turn.
        EXPECT_EQ(v.s->reloadPending, 1);
        EXPECT_EQ(v.s->view.rotated, 0);
        EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"invalidate 1"}));
    }
}

TEST(Pan, ARaisedFlagGuardsItsKeyAndOnlyTheOtherKeyAtZeroClearsTheAxis) {
    struct Case {
        const char* what;
        std::uint32_t guarded, other;
        // Pointers to members let one body check all four directions; each row names the flag that
        // blocks its key, the flag of the opposite key and the offset both keys share.
        bool PanState::*guard;
        bool PanState::*otherFlag;
        int PanState::*offset;
    } cases[] = {
        {"up", Key::Up, Key::Down, &PanState::stopUp, &PanState::stopDown, &PanState::scrollY},
        {"down", Key::Down, Key::Up, &PanState::stopDown, &PanState::stopUp, &PanState::scrollY},
        {"left", Key::Left, Key::Right, &PanState::stopLeft, &PanState::stopRight, &PanState::scrollX},
        {"right", Key::Right, Key::Left, &PanState::stopRight, &PanState::stopLeft, &PanState::scrollX},
    };
    for (const Case& c : cases) {
        Viewer v;
        v.s->view.fillScreen = 1;
        v.ws.ctrlHeld = true;
        v.s->view.pan.*c.guard = true;
        v.s->view.pan.*c.offset = 0;
        v.key(c.guarded);
        EXPECT_EQ(v.s->view.pan.*c.offset, 0) << c.what;
        EXPECT_TRUE(v.ws.calls.empty()) << c.what;

        // Away from 0 the other key moves but clears nothing.
        v.s->view.pan.*c.offset = 40;
        // For "up" this is Down going from 40 to 20, for "down" it is Up going from 40 to 60.
        // Neither press starts at 0, so the guard stays raised.
        v.key(c.other);
        EXPECT_EQ(v.s->view.pan.*c.guard, 1) << c.what;
        // At exactly 0 it clears both flags of the axis, before it moves.
        v.s->view.pan.*c.offset = 0;
        // The other key must not be blocked by its own flag, or it would neither clear nor move.
        v.s->view.pan.*c.otherFlag = false;
        v.key(c.other);
        EXPECT_EQ(v.s->view.pan.*c.guard, 0) << c.what;
        EXPECT_EQ(v.s->view.pan.*c.otherFlag, 0) << c.what;
        // The sign depends on the key, Down giving -20 and Up 20, so only the size of the step is
        // compared.
        EXPECT_EQ(std::abs(v.s->view.pan.*c.offset), 20) << c.what;
    }
}

// 4000 x 3000 on 1920 x 1080 covers the width: 1440 high, centred 180 beyond each edge.
TEST(Pan, CoverWidthFromTheCentreStopsAtTheTopAndStaysBlockedUntilDownAtZero) {
    Viewer v;
    v.s->view.fillScreen = 1;
    v.s->shown.width = 4000;
    v.s->shown.height = 3000;

    int presses = 0;
    // The limit of 100 turns a flag that is never raised into a failed check instead of an endless
    // loop.
    while (!v.s->view.pan.stopUp && presses < 100) {
        ASSERT_TRUE(v.pan(Key::Up));
        ++presses;
    }
    // Nine steps of 20 reach the 180 hidden beyond the top edge, and the layout after the ninth
    // raises the flag.
    EXPECT_EQ(presses, 9);
    EXPECT_EQ(v.s->view.pan.scrollY, 180);

    // The blocked key changes nothing and asks for no repaint.
    EXPECT_FALSE(v.pan(Key::Up));
    EXPECT_EQ(v.s->view.pan.scrollY, 180);
    EXPECT_EQ(v.s->reloadPending, 0);

    // Down moves back; Up stays blocked on the way, also at 0.
    for (int y = 160; y >= 0; y -= 20) {
        ASSERT_TRUE(v.pan(Key::Down));
        EXPECT_EQ(v.s->view.pan.scrollY, y);
        EXPECT_FALSE(v.pan(Key::Up)) << "at " << y;
    }
    // The last Down started at 20 and only arrived at 0. Clearing needs a press that starts at 0,
    // so the flag is still up.
    EXPECT_EQ(v.s->view.pan.stopUp, 1);

    // Down at exactly 0 clears both vertical flags and moves to -20; Up then works again.
    ASSERT_TRUE(v.pan(Key::Down));
    EXPECT_EQ(v.s->view.pan.scrollY, -20);
    EXPECT_EQ(v.s->view.pan.stopUp, 0);
    EXPECT_EQ(v.s->view.pan.stopDown, 0);
    // From -20 one step up lands on 0 again, this time without a flag in the way.
    EXPECT_TRUE(v.pan(Key::Up));
    EXPECT_EQ(v.s->view.pan.scrollY, 0);

    // A navigation resets the whole pan state.
    v.s->view.pan.stopUp = 1;
    // pan() left Ctrl held, and in Fill Screen mode Ctrl+Right would pan instead of moving to the
    // next photo.
    v.ws.ctrlHeld = false;
    v.key(Key::Right);
    EXPECT_EQ(v.s->view.pan.scrollY, 0);
    EXPECT_EQ(v.s->view.pan.stopUp, 0);
}

}  // namespace
}  // namespace glimmora
