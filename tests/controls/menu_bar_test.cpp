#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "exif/caption_dialog.h"
#include "base/os.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::FakeDialog;
using testing::FakeWindowSystem;

// Two photos in /photos, the second shown, on a screen 768 high and 1024 wide unless said.
struct Viewer : testing::Viewer {
    explicit Viewer(int width = 1024)
        : testing::Viewer(testing::systemPath("/photos").c_str(), {"a.jpg", "b.jpg"}, 1, width, 768) {}
    // Shows the strip and puts a recording procedure in the place of the strip's own.
    void showStrip() {
        move(500, 0);
        s->window.strip.defaultProc = [this](WindowHandle window, Msg message, std::uintptr_t, std::intptr_t lParam) {
            passedOn.push_back({window, message, lParam});
            return std::intptr_t(7);
        };
        ws.calls.clear();
        ws.invalidateCount = 0;
    }
    struct Passed {
        WindowHandle window;
        Msg message;
        std::intptr_t lParam;
    };
    std::vector<Passed> passedOn;
};

TEST(MenuBar, ThePointerAboveY25ShowsTheStripAndAtOrBelowRemovesIt) {
    struct Case {
        unsigned x, y;
        bool shownBefore, shownAfter;
        int created, destroyed;
    } cases[] = {
        {0, 0, false, true, 1, 0},      {1023, 24, false, true, 1, 0}, {500, 25, false, false, 0, 0},
        {500, 40, false, false, 0, 0},  {0, 65535, false, false, 0, 0}, {500, 10, true, true, 0, 0},
        {0, 24, true, true, 0, 0},      {500, 25, true, false, 0, 1},  {9999, 300, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        Viewer v;
        if (c.shownBefore) v.move(0, 0);
        int before = v.ws.count("createStatic");
        EXPECT_EQ(v.move(c.x, c.y), 0);
        EXPECT_EQ(bool(v.s->window.strip.shown), c.shownAfter) << c.x << "," << c.y;
        EXPECT_EQ(v.ws.count("createStatic") - before, c.created) << c.x << "," << c.y;
        EXPECT_EQ(v.ws.count("destroyWindow"), c.destroyed) << c.x << "," << c.y;
    }
}

TEST(MenuBar, TheStripAndItsSixButtonsStandAtTheirPlacesAt1024) {
    Viewer v;
    v.move(10, 10);
    WindowHandle strip = v.s->window.strip.window;
    ASSERT_TRUE(v.ws.alive.count(strip));
    EXPECT_EQ(v.ws.parents[strip], FakeWindowSystem::kMain);
    auto g = v.ws.geometry[strip];
    EXPECT_EQ((std::array{g.x, g.y, g.width, g.height, g.id}), (std::array{0, 0, 1024, 25, 90}));
    EXPECT_EQ(v.ws.texts[strip], "");

    struct Expected {
        WindowHandle handle;
        const char* label;
        int left, width;
    } buttons[] = {
        {v.s->window.strip.button(StripButton::FillScreen), "Fill Screen", 634, 80}, {v.s->window.strip.button(StripButton::Options), "Options", 714, 70},
        {v.s->window.strip.button(StripButton::Tintor), "Tintor", 784, 70},    {v.s->window.strip.button(StripButton::Rotate), "Rotate", 854, 70},
        {v.s->window.strip.button(StripButton::Help), "Help", 924, 50},        {v.s->window.strip.button(StripButton::Exit), "Exit", 974, 50},
    };
    for (const Expected& b : buttons) {
        ASSERT_TRUE(v.ws.alive.count(b.handle)) << b.label;
        EXPECT_EQ(v.ws.parents[b.handle], strip) << b.label;
        EXPECT_EQ(v.ws.texts[b.handle], b.label);
        auto bg = v.ws.geometry[b.handle];
        EXPECT_EQ((std::array{bg.x, bg.y, bg.width, bg.height, bg.id}), (std::array{b.left, 3, b.width, 20, 92}))
            << b.label;
    }
    // Made in the order of the row, then the procedure, a repaint for the text, the keyboard back.
    std::vector<std::string> tail(v.ws.calls.end() - 3, v.ws.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"setWindowProc " + std::to_string(strip), "invalidate 1", "setFocus 1"}));
    EXPECT_EQ(v.s->window.strip.shown, 1);

    // Leaving the band takes the strip and its buttons away.
    v.move(10, 100);
    EXPECT_FALSE(v.ws.alive.count(strip));
    EXPECT_FALSE(v.ws.alive.count(v.s->window.strip.button(StripButton::Exit)));
    EXPECT_EQ(v.ws.calls.back(), "invalidate 1");
}

// On a scaled desktop the strip keeps its size in logical pixels: every device-pixel edge is the
// logical edge times the scale, so the buttons still meet and the text has the room it has at 1.
TEST(MenuBar, OnAScaledScreenTheStripAndButtonsGrowWithTheScale) {
    struct Case {
        double scale;
        int screenWidth;
        int stripHeight;
        std::array<int, 7> edges;  // the buttons' left edges, then the last one's right edge
        int top, bottom;
    } cases[] = {
        {1.0, 1024, 25, {634, 714, 784, 854, 924, 974, 1024}, 3, 23},
        {2.0, 2048, 50, {1268, 1428, 1568, 1708, 1848, 1948, 2048}, 6, 46},
        // Halves round away from zero: 37.5 is 38, 4.5 is 5, 34.5 is 35.
        {1.5, 1536, 38, {951, 1071, 1176, 1281, 1386, 1461, 1536}, 5, 35},
    };
    for (const Case& c : cases) {
        Viewer v(c.screenWidth);
        v.ws.scale = c.scale;
        v.move(10, unsigned(c.stripHeight - 1));
        ASSERT_EQ(v.s->window.strip.shown, 1) << c.scale;
        auto g = v.ws.geometry[v.s->window.strip.window];
        EXPECT_EQ((std::array{g.x, g.y, g.width, g.height}), (std::array{0, 0, c.screenWidth, c.stripHeight})) << c.scale;
        const WindowHandle row[] = {v.s->window.strip.button(StripButton::FillScreen), v.s->window.strip.button(StripButton::Options), v.s->window.strip.button(StripButton::Tintor),
                                    v.s->window.strip.button(StripButton::Rotate), v.s->window.strip.button(StripButton::Help), v.s->window.strip.button(StripButton::Exit)};
        for (std::size_t i = 0; i < 6; ++i) {
            auto b = v.ws.geometry[row[i]];
            EXPECT_EQ((std::array{b.x, b.x + b.width, b.y, b.y + b.height}),
                      (std::array{c.edges[i], c.edges[i + 1], c.top, c.bottom}))
                << c.scale << " button " << i;
        }
        // The pointer leaves the band at the strip's own bottom.
        v.move(10, unsigned(c.stripHeight - 1));
        EXPECT_EQ(v.s->window.strip.shown, 1) << c.scale;
        v.move(10, unsigned(c.stripHeight));
        EXPECT_EQ(v.s->window.strip.shown, 0) << c.scale;
    }
}

TEST(MenuBar, TheFirstButtonNamesTheModeAClickSwitchesTo) {
    Viewer v;
    v.s->view.fillScreen = 1;
    v.s->view.pan.scrollY = -40;
    v.s->view.pan.stopDown = 1;
    v.showStrip();
    EXPECT_EQ(v.ws.texts[v.s->window.strip.button(StripButton::FillScreen)], "Full Photo");

    EXPECT_EQ(v.ws.clickButton(v.s->window.strip.button(StripButton::FillScreen)), 7);
    EXPECT_EQ(v.s->view.fillScreen, 0);
    EXPECT_EQ(v.ws.texts[v.s->window.strip.button(StripButton::FillScreen)], "Fill Screen");
    EXPECT_EQ(v.s->reloadPending, 1);
    EXPECT_EQ(v.ws.invalidateCount, 1);
    EXPECT_EQ(v.ws.count("setFocus"), 0);

    v.ws.clickButton(v.s->window.strip.button(StripButton::FillScreen));
    EXPECT_EQ(v.s->view.fillScreen, 1);
    EXPECT_EQ(v.ws.texts[v.s->window.strip.button(StripButton::FillScreen)], "Full Photo");
    // Switching back shows the photo panned as before.
    EXPECT_EQ(v.s->view.pan.scrollY, -40);
    EXPECT_EQ(v.s->view.pan.stopDown, 1);
    ASSERT_EQ(v.passedOn.size(), 2u);
    EXPECT_EQ(v.passedOn[0].window, v.s->window.strip.window);
    EXPECT_EQ(v.passedOn[0].message, Msg::Command);
    EXPECT_EQ(v.passedOn[0].lParam, std::intptr_t(v.s->window.strip.button(StripButton::FillScreen)));
}

TEST(MenuBar, RotateTwiceIsUprightAgainAndIsNotPassedOn) {
    Viewer v;
    v.s->view.pan.scrollX = 60;
    v.showStrip();
    EXPECT_EQ(v.ws.clickButton(v.s->window.strip.button(StripButton::Rotate)), 0);
    EXPECT_EQ(v.s->view.rotated, 1);
    EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"invalidate 1", "setFocus 1"}));
    v.s->reloadPending = 0;
    v.ws.clickButton(v.s->window.strip.button(StripButton::Rotate));
    EXPECT_EQ(v.s->view.rotated, 0);
    EXPECT_EQ(v.s->reloadPending, 1);
    EXPECT_EQ(v.ws.invalidateCount, 2);
    EXPECT_EQ(v.s->view.pan.scrollX, 60);
    EXPECT_TRUE(v.passedOn.empty());
}

TEST(MenuBar, OptionsTakesEffectOnlyWhenTheDialogEndsWithOk) {
    Viewer v;
    v.showStrip();
    v.ws.dialogScripts.push_back([](FakeDialog& d) { d.click(2); });  // Cancel
    v.ws.clickButton(v.s->window.strip.button(StripButton::Options));
    EXPECT_EQ(v.s->reloadPending, 0);

    v.ws.dialogScripts.push_back([](FakeDialog& d) {
        d.click(kFirstCaptionFieldBox);
        d.click(1);  // OK
    });
    EXPECT_EQ(v.ws.clickButton(v.s->window.strip.button(StripButton::Options)), 7);
    EXPECT_EQ(v.s->reloadPending, 1);
    EXPECT_EQ(v.s->settings.captionFields.showCamera, 1);
    EXPECT_EQ(v.ws.count("dialogBox EXIF"), 2);
    // No repaint and no focus change: the reload waits for the next repaint.
    EXPECT_EQ(v.ws.invalidateCount, 0);
    EXPECT_EQ(v.ws.count("setFocus"), 0);
    EXPECT_EQ(v.passedOn.size(), 2u);
}

TEST(MenuBar, TintorGetsTheBareNameAsOneArgumentInThePhotosFolder) {
    for (const char* name : {"b.jpg", "my photo; rm -rf ~ $(x) `y` 'q' \"d\" & | > *.jpg"}) {
        Viewer v;
        v.s->list.names[1] = name;
        v.s->shown.pixels = PageBuffer::allocate(4096);
        v.s->window.fullImageSurface = makeSurface(4, 4);
        v.showStrip();
        EXPECT_EQ(v.ws.clickButton(v.s->window.strip.button(StripButton::Tintor)), 7);

        ASSERT_EQ(v.ws.started.size(), 1u);
        EXPECT_EQ(v.ws.started[0].program, os::executableFolder() + testing::kSeparator + (std::string("Tintor") + os::executableSuffix));
        EXPECT_EQ(v.ws.started[0].argument, name);
        EXPECT_EQ(v.ws.started[0].workingDirectory, testing::systemPath("/photos"));
        EXPECT_TRUE(v.ws.messages.empty());
        // Released for Tintor, and decoded again at the next repaint, which is not asked for here.
        EXPECT_FALSE(v.s->shown.pixels);
        EXPECT_FALSE(v.s->window.fullImageSurface);
        EXPECT_EQ(v.s->reloadPending, 1);
        EXPECT_EQ(v.ws.invalidateCount, 0);
    }
}

TEST(MenuBar, TintorThatCannotStartIsReportedWithTheDefaultTitle) {
    Viewer v;
    v.ws.startSucceeds = false;
    v.showStrip();
    v.ws.clickButton(v.s->window.strip.button(StripButton::Tintor));
    // Named as the platform names the files: "Tintor.exe" and "Glimmora.exe" on Windows.
    const std::string suffix = os::executableSuffix;
    EXPECT_EQ(v.ws.messages,
              (std::vector<std::string>{"Tintor" + suffix + " isn't in the same folder Glimmora" + suffix + " is in."}));
    EXPECT_EQ(v.ws.messageTitles, (std::vector<std::string>{"<default>"}));
    EXPECT_EQ(v.ws.count("messageBox 1"), 1);
    EXPECT_EQ(v.s->reloadPending, 1);
    EXPECT_EQ(v.passedOn.size(), 1u);
}

TEST(MenuBar, TintorWithAnEmptiedListStartsNothing) {
    Viewer v;
    v.s->list.names.clear();
    v.s->list.currentIndex = -1;
    v.showStrip();
    v.ws.clickButton(v.s->window.strip.button(StripButton::Tintor));
    EXPECT_TRUE(v.ws.started.empty());
    EXPECT_EQ(v.s->reloadPending, 1);
}

TEST(MenuBar, HelpShowsTheHelpThenGivesTheKeyboardBack) {
    Viewer v;
    v.showStrip();
    EXPECT_EQ(v.ws.clickButton(v.s->window.strip.button(StripButton::Help)), 7);
    EXPECT_EQ(v.ws.messages, (std::vector<std::string>{helpText()}));
    EXPECT_EQ(v.ws.messageTitles, (std::vector<std::string>{"Glimmora"}));
    EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"messageBox 1", "setFocus 1"}));
}

TEST(MenuBar, ExitDestroysTheMainWindowAndTheStripWithIt) {
    Viewer v;
    v.showStrip();
    WindowHandle strip = v.s->window.strip.window;
    EXPECT_EQ(v.ws.clickButton(v.s->window.strip.button(StripButton::Exit)), 7);
    EXPECT_EQ(v.ws.count("destroyWindow 1"), 1);
    EXPECT_FALSE(v.ws.alive.count(FakeWindowSystem::kMain));
    EXPECT_FALSE(v.ws.alive.count(strip));
}

TEST(MenuBar, OtherMessagesAndUnknownSendersGoStraightToTheStripsOwnProcedure) {
    Viewer v;
    v.showStrip();
    WindowHandle strip = v.s->window.strip.window;
    EXPECT_EQ(menuBarProc(*v.s, v.ws, strip, Msg::Command, 92, 12345), 7);
    EXPECT_EQ(menuBarProc(*v.s, v.ws, strip, Msg::Paint, 0, std::intptr_t(v.s->window.strip.button(StripButton::Rotate))), 7);
    EXPECT_TRUE(v.ws.calls.empty());
    EXPECT_EQ(v.s->view.rotated, 0);
    EXPECT_EQ(v.passedOn.size(), 2u);

    // The sender's handle decides, the first button of the table's order (left to right) to hold it.
    v.s->window.strip.buttons[std::size_t(StripButton::Rotate)] = v.s->window.strip.button(StripButton::Tintor);
    v.ws.clickButton(v.s->window.strip.button(StripButton::Tintor));
    EXPECT_EQ(v.ws.started.size(), 1u);
    EXPECT_EQ(v.s->view.rotated, 0);
}

}  // namespace
}  // namespace glimmora
