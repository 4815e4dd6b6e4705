#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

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
        ws.paintPending = false;
        ws.focused = 0;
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
        const char* what;
        unsigned x, y;
        bool shownBefore, shownAfter;
        int created, destroyed;
    } cases[] = {
        {"the top left corner shows it", 0, 0, false, true, 1, 0},
        {"the last row of the band, at the right edge, shows it", 1023, 24, false, true, 1, 0},
        {"the first row below the band shows nothing", 500, 25, false, false, 0, 0},
        {"further down shows nothing", 500, 40, false, false, 0, 0},
        {"the largest y shows nothing", 0, 65535, false, false, 0, 0},
        {"inside the band keeps the strip, made once", 500, 10, true, true, 0, 0},
        {"the band's last row keeps the strip", 0, 24, true, true, 0, 0},
        {"the first row below the band removes it", 500, 25, true, false, 0, 1},
        {"far below and beyond the edge removes it", 9999, 300, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewer v;
        if (c.shownBefore) v.move(0, 0);
        int before = v.ws.count("createStatic");
        EXPECT_EQ(v.move(c.x, c.y), 0);
        EXPECT_EQ(bool(v.s->window.strip.shown), c.shownAfter);
        EXPECT_EQ(v.ws.count("createStatic") - before, c.created);
        EXPECT_EQ(v.ws.count("destroyWindow"), c.destroyed);
    }
}

// The strip spans the screen's width at the top; its six buttons stand edge to edge from 390
// logical pixels left of the right edge. On a scaled desktop the strip keeps its size in logical
// pixels: every device-pixel edge is the logical edge times the scale, so the buttons still meet
// and the text has the room it has at 1.
TEST(MenuBar, TheStripAndItsSixButtonsStandAtTheirPlacesAtEveryScale) {
    struct Case {
        const char* what;
        double scale;
        int screenWidth;
        int stripHeight;
        std::array<int, 7> edges;  // the buttons' left edges, then the last one's right edge
        int top, bottom;
    } cases[] = {
        {"unscaled", 1.0, 1024, 25, {634, 714, 784, 854, 924, 974, 1024}, 3, 23},
        {"twice", 2.0, 2048, 50, {1268, 1428, 1568, 1708, 1848, 1948, 2048}, 6, 46},
        // Halves round away from zero: 37.5 is 38, 4.5 is 5, 34.5 is 35.
        {"one and a half, halves rounded away from zero", 1.5, 1536, 38, {951, 1071, 1176, 1281, 1386, 1461, 1536}, 5, 35},
    };
    const StripButton row[] = {StripButton::FillScreen, StripButton::Options, StripButton::Tintor,
                               StripButton::Rotate,     StripButton::Help,    StripButton::Exit};
    const char* const labels[] = {"Fill Screen", "Options", "Tintor", "Rotate", "Help", "Exit"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewer v(c.screenWidth);
        v.ws.scale = c.scale;
        v.ws.focused = 0;
        v.move(10, unsigned(c.stripHeight - 1));
        ASSERT_EQ(v.s->window.strip.shown, 1);
        const WindowHandle strip = v.s->window.strip.window;
        ASSERT_TRUE(v.ws.alive.count(strip));
        EXPECT_EQ(v.ws.parents[strip], FakeWindowSystem::kMain);
        auto g = v.ws.geometry[strip];
        EXPECT_EQ((std::array{g.x, g.y, g.width, g.height, g.id}), (std::array{0, 0, c.screenWidth, c.stripHeight, 90}));
        EXPECT_EQ(v.ws.texts[strip], "");
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(labels[i]);
            const WindowHandle button = v.s->window.strip.button(row[i]);
            ASSERT_TRUE(v.ws.alive.count(button));
            EXPECT_EQ(v.ws.parents[button], strip);
            EXPECT_EQ(v.ws.texts[button], labels[i]);
            auto b = v.ws.geometry[button];
            EXPECT_EQ((std::array{b.x, b.x + b.width, b.y, b.y + b.height, b.id}),
                      (std::array{c.edges[i], c.edges[i + 1], c.top, c.bottom, 92}));
        }
        // A repaint gives the strip its text; the keyboard stays with the main window.
        EXPECT_TRUE(v.ws.paintPending);
        EXPECT_EQ(v.ws.focused, FakeWindowSystem::kMain);

        // The pointer leaves the band at the strip's own bottom, which takes the strip and its
        // buttons away and repaints what they covered.
        v.move(10, unsigned(c.stripHeight - 1));
        EXPECT_EQ(v.s->window.strip.shown, 1);
        v.ws.paintPending = false;
        v.move(10, unsigned(c.stripHeight));
        EXPECT_EQ(v.s->window.strip.shown, 0);
        EXPECT_FALSE(v.ws.alive.count(strip));
        for (StripButton which : row) EXPECT_FALSE(v.ws.alive.count(v.s->window.strip.button(which)));
        EXPECT_TRUE(v.ws.paintPending);
    }
}

// What each command leaves that no other does, named; "" for none of them.
std::string commandsSeen(Viewer& v) {
    std::string seen;
    auto add = [&seen](bool happened, const char* what) {
        if (happened) seen += (seen.empty() ? "" : ", ") + std::string(what);
    };
    add(v.s->view.fillScreen, "Fill Screen");
    add(v.ws.count("dialogBox EXIF") > 0, "Options");
    add(!v.ws.started.empty(), "Tintor");
    add(v.s->view.rotated, "Rotate");
    add(v.ws.messages == std::vector<std::string>{helpText()}, "Help");
    add(!v.ws.alive.count(FakeWindowSystem::kMain), "Exit");
    return seen;
}

// A message reaching the strip: a button's click carries out that button's command and no other,
// then goes on to the strip's own procedure unless it was Rotate's; anything else only goes on.
TEST(MenuBar, EachButtonCarriesOutItsOwnCommandAloneAndEverythingElseGoesOn) {
    constexpr WindowHandle kUnknown = 12345;
    struct Case {
        const char* what;
        Msg message;
        std::optional<StripButton> sender;  // none: a window that is not one of the buttons
        const char* carriedOut;
        bool passedOn;
    } cases[] = {
        {"Fill Screen clicked", Msg::Command, StripButton::FillScreen, "Fill Screen", true},
        {"Options clicked", Msg::Command, StripButton::Options, "Options", true},
        {"Tintor clicked", Msg::Command, StripButton::Tintor, "Tintor", true},
        {"Rotate clicked", Msg::Command, StripButton::Rotate, "Rotate", false},
        {"Help clicked", Msg::Command, StripButton::Help, "Help", true},
        {"Exit clicked", Msg::Command, StripButton::Exit, "Exit", true},
        {"a command from another window", Msg::Command, std::nullopt, "", true},
        {"another message naming a button", Msg::Paint, StripButton::Rotate, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewer v;
        v.showStrip();
        const WindowHandle strip = v.s->window.strip.window;
        const WindowHandle sender = c.sender ? v.s->window.strip.button(*c.sender) : kUnknown;
        // As the window system delivers it: to the procedure the strip was given.
        const std::intptr_t result = v.ws.send(strip, c.message, kMenuButtonId, std::intptr_t(sender));
        EXPECT_EQ(commandsSeen(v), c.carriedOut);
        if (!*c.carriedOut) {
            EXPECT_TRUE(v.ws.calls.empty());
        }
        EXPECT_EQ(result, c.passedOn ? 7 : 0);
        ASSERT_EQ(v.passedOn.size(), c.passedOn ? 1u : 0u);
        if (c.passedOn) {
            EXPECT_EQ(v.passedOn[0].window, strip);
            EXPECT_EQ(v.passedOn[0].message, c.message);
            EXPECT_EQ(v.passedOn[0].lParam, std::intptr_t(sender));
        }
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
    // Repainted turned, and the keyboard back with the main window.
    EXPECT_TRUE(v.ws.paintPending);
    EXPECT_EQ(v.ws.focused, FakeWindowSystem::kMain);
    EXPECT_EQ(v.ws.invalidateCount, 1);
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

// Tintor gets the bare name as its one argument and the photo's folder as its working directory,
// and the photo's memory: its pixels are released and decoded again at the next repaint, which is
// not asked for here. One that cannot start is reported with the default title; with no photo
// nothing starts.
TEST(MenuBar, TintorGetsTheBareNameInThePhotosFolderOrIsReportedMissing) {
    // Named as the platform names the files: "Tintor.exe" and "Glimmora.exe" on Windows.
    const std::string suffix = os::executableSuffix;
    const std::string missing = "Tintor" + suffix + " isn't in the same folder Glimmora" + suffix + " is in.";
    struct Case {
        const char* what;
        const char* name;  // the photo shown; nullptr: the list emptied
        bool starts;
        std::vector<std::string> messages;
    } cases[] = {
        {"a plain name", "b.jpg", true, {}},
        {"a name a shell would act on", "my photo; rm -rf ~ $(x) `y` 'q' \"d\" & | > *.jpg", true, {}},
        {"Tintor cannot start", "b.jpg", false, {missing}},
        {"an emptied list", nullptr, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewer v;
        if (c.name) {
            v.s->list.names[1] = c.name;
        } else {
            v.s->list.names.clear();
            v.s->list.currentIndex = -1;
        }
        v.ws.startSucceeds = c.starts;
        v.s->shown.pixels = PageBuffer::allocate(4096);
        v.s->window.fullImageSurface = makeSurface(4, 4);
        v.showStrip();
        EXPECT_EQ(v.ws.clickButton(v.s->window.strip.button(StripButton::Tintor)), 7);
        EXPECT_EQ(v.passedOn.size(), 1u);

        if (c.name) {
            ASSERT_EQ(v.ws.started.size(), 1u);
            EXPECT_EQ(v.ws.started[0].program, os::executableFolder() + testing::kSeparator + ("Tintor" + suffix));
            EXPECT_EQ(v.ws.started[0].argument, c.name);
            EXPECT_EQ(v.ws.started[0].workingDirectory, testing::systemPath("/photos"));
        } else {
            EXPECT_TRUE(v.ws.started.empty());
        }
        EXPECT_EQ(v.ws.messages, c.messages);
        EXPECT_EQ(v.ws.messageTitles, std::vector<std::string>(c.messages.size(), "<default>"));
        EXPECT_EQ(v.ws.count("messageBox 1"), int(c.messages.size()));
        if (c.name && c.starts) {
            EXPECT_FALSE(v.s->shown.pixels);
            EXPECT_FALSE(v.s->window.fullImageSurface);
        }
        EXPECT_EQ(v.s->reloadPending, 1);
        EXPECT_EQ(v.ws.invalidateCount, 0);
    }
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

}  // namespace
}  // namespace glimmora
