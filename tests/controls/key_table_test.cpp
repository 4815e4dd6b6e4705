#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/key_table.h"
#include "controls/keys.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

// Five photos in /photos, the third shown, on a 1920 x 1080 screen; the photo as 4000 x 3000.
struct Viewer : testing::Viewer {
    Viewer() : testing::Viewer(testing::systemPath("/photos").c_str(), testing::numberedNames(5), 2) {
        s->shown.width = 4000;
        s->shown.height = 3000;
        s->view.placement = testing::placedAt(240, 0, 1680, 1080);
    }
    void press(std::uint32_t vk, bool ctrl = false, bool shift = false) {
        ws.ctrlHeld = ctrl;
        ws.shiftHeld = shift;
        key(vk);
    }
};

// No row stands behind an earlier one that takes every combination it takes: each row is found
// for some Ctrl and Shift it accepts.
TEST(KeyTable, EveryRowIsReachableAndHasACommandAndAHelpLine) {
    for (const KeyBinding& row : keyBindings()) {
        EXPECT_NE(row.command, nullptr);
        ASSERT_NE(row.help, nullptr);
        EXPECT_FALSE(std::string(row.help).empty());
        bool reached = false;
        for (bool ctrl : {false, true})
            for (bool shift : {false, true}) reached |= findKeyBinding(row.input, row.key, ctrl, shift) == &row;
        EXPECT_TRUE(reached) << (row.name ? row.name : "(unnamed)") << " " << row.key;
    }
}

TEST(KeyTable, TheStepAndCommandKeysKeepTheirMeaningWithCtrlAndShift) {
    // Ctrl and Shift add nothing to them: Ctrl+Enter is Enter, Shift+Home is Home.
    for (std::uint32_t key : {std::uint32_t(Key::Return), std::uint32_t(Key::Space), std::uint32_t(Key::PageDown),
                              std::uint32_t(Key::Back), std::uint32_t(Key::PageUp), std::uint32_t(Key::Home),
                              std::uint32_t(Key::End), std::uint32_t(Key::Delete), std::uint32_t(Key::F1),
                              std::uint32_t(Key::Escape)}) {
        const KeyBinding* plain = findKeyBinding(KeyInput::KeyDown, key, false, false);
        ASSERT_NE(plain, nullptr) << key;
        for (bool ctrl : {false, true})
            for (bool shift : {false, true}) EXPECT_EQ(findKeyBinding(KeyInput::KeyDown, key, ctrl, shift), plain) << key;
    }
    EXPECT_NE(findKeyBinding(KeyInput::Char, '?', false, true), nullptr);
    EXPECT_NE(findKeyBinding(KeyInput::Char, '/', false, false), nullptr);
    EXPECT_NE(findKeyBinding(KeyInput::SysKeyDown, Key::F4, false, false), nullptr);
    EXPECT_EQ(findKeyBinding(KeyInput::SysKeyDown, 'X', false, false), nullptr);
}

TEST(Keys, TheNewKeysDoWhatTheySay) {
    struct Case {
        const char* what;
        std::uint32_t vk;
        bool ctrl, shift;
        std::function<void(Viewer&)> check;
    } cases[] = {
        {"q ends", 'Q', false, false, [](Viewer& v) { EXPECT_EQ(v.ws.count("destroyWindow 1"), 1); }},
        {"Shift+Q ends", 'Q', false, true, [](Viewer& v) { EXPECT_EQ(v.ws.count("destroyWindow 1"), 1); }},
        {"Ctrl+Q is not q", 'Q', true, false, [](Viewer& v) { EXPECT_EQ(v.ws.count("destroyWindow"), 0); }},
        {"Ctrl+W ends", 'W', true, false, [](Viewer& v) { EXPECT_EQ(v.ws.count("destroyWindow 1"), 1); }},
        {"w alone does nothing", 'W', false, false, [](Viewer& v) { EXPECT_TRUE(v.ws.calls.empty()); }},
        {"r turns clockwise", 'R', false, false, [](Viewer& v) { EXPECT_EQ(v.s->view.quarterTurns, 1); }},
        {"Ctrl+R turns clockwise", 'R', true, false, [](Viewer& v) { EXPECT_EQ(v.s->view.quarterTurns, 1); }},
        {"Shift+R turns back", 'R', false, true, [](Viewer& v) { EXPECT_EQ(v.s->view.quarterTurns, 3); }},
        {"Ctrl+Shift+R turns back", 'R', true, true, [](Viewer& v) { EXPECT_EQ(v.s->view.quarterTurns, 3); }},
        {"Ctrl+C copies the path", 'C', true, false,
         [](Viewer& v) { EXPECT_EQ(v.ws.clipboard, testing::systemPath("/photos/p2.jpg")); }},
        {"c alone does nothing", 'C', false, false, [](Viewer& v) { EXPECT_TRUE(v.ws.calls.empty()); }},
        {"Ctrl+Z with nothing deleted does nothing", 'Z', true, false, [](Viewer& v) { EXPECT_TRUE(v.ws.calls.empty()); }},
        {"+ zooms in", Key::OemPlus, false, true, [](Viewer& v) { EXPECT_EQ(v.s->view.zoom.steps, 1); }},
        {"= zooms in", Key::OemPlus, false, false, [](Viewer& v) { EXPECT_EQ(v.s->view.zoom.steps, 1); }},
        {"the keypad's + zooms in", Key::NumpadAdd, false, false, [](Viewer& v) { EXPECT_EQ(v.s->view.zoom.steps, 1); }},
        {"- at fit does nothing", Key::OemMinus, false, false, [](Viewer& v) { EXPECT_TRUE(v.ws.calls.empty()); }},
        {"0 at fit does nothing", '0', false, false, [](Viewer& v) { EXPECT_TRUE(v.ws.calls.empty()); }},
    };
    for (const Case& c : cases) {
        Viewer v;
        v.press(c.vk, c.ctrl, c.shift);
        c.check(v);
        // None of them steps.
        EXPECT_EQ(v.s->list.currentIndex, 2) << c.what;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << c.what;
            return;
        }
    }
}

TEST(Keys, ATurnOrAZoomRecomposesTheSamePhotoAndAStepUndoesBoth) {
    Viewer v;
    v.press('R');
    EXPECT_EQ(v.s->reloadPending, 1);
    EXPECT_EQ(v.ws.invalidateCount, 1);
    v.press('R');
    v.press('R');
    v.press('R');
    EXPECT_EQ(v.s->view.quarterTurns, 0);
    v.press(Key::OemPlus);
    EXPECT_EQ(v.s->view.zoom.steps, 1);
    v.press('R');
    EXPECT_EQ(v.s->view.quarterTurns, 1);
    EXPECT_FALSE(v.s->view.zoom.active()) << "a turn starts again from the whole photo";
    v.s->view.placement = testing::placedAt(555, 0, 1365, 1080);  // as the turned photo's layout places it
    v.press(Key::OemPlus);
    EXPECT_EQ(v.s->view.zoom.steps, 1);
    v.press(Key::Right);
    EXPECT_EQ(v.s->list.currentIndex, 3);
    EXPECT_EQ(v.s->view.quarterTurns, 0);
    EXPECT_FALSE(v.s->view.zoom.active());
}

TEST(Keys, CtrlArrowsMoveAZoomedPhotoInFitModeAndStepOtherwise) {
    Viewer v;
    v.press(Key::Right, true);
    EXPECT_EQ(v.s->list.currentIndex, 3) << "Ctrl+Right outside Fill Screen and zoom steps";
    v.press(Key::OemPlus);
    v.press(Key::OemPlus);  // 3240 wide: room to move either way
    ASSERT_TRUE(v.s->view.zoom.active());
    const int left = v.s->view.zoom.left;
    v.press(Key::Right, true);
    EXPECT_EQ(v.s->list.currentIndex, 3);
    EXPECT_EQ(v.s->view.zoom.left, left - 192) << "a tenth of the screen, showing more of the right";
    v.press(Key::Right);
    EXPECT_EQ(v.s->list.currentIndex, 4) << "without Ctrl the arrow steps";
}

// The man page and the README list the keys the table has, as the help does: a key line and its
// help sentence in the man page's KEYS section, and a "- KEYS: help" line in the README's list.
std::string readSource(const char* relative) {
    std::ifstream in(std::string(GLIMMORA_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string manKeys(const std::vector<KeyHelpLine>& lines) {
    std::string out;
    for (const KeyHelpLine& line : lines) out += ".TP\n.B " + line.keys + "\n" + line.help + "\n";
    return out;
}

std::string readmeKeys(const std::vector<KeyHelpLine>& lines) {
    std::string out;
    for (const KeyHelpLine& line : lines) out += "- **" + line.keys + "**: " + line.help + "\n";
    return out;
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return "(no " + from + ")";
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

TEST(KeyTable, TheManPageAndTheReadmeListTheTablesKeys) {
    const std::vector<KeyHelpLine> lines = keyHelpLines();
    EXPECT_EQ(between(readSource("packaging/glimmora.1.in"), ".SH KEYS\n", ".SH "), manKeys(lines))
        << "the KEYS section of packaging/glimmora.1.in should read:\n" << manKeys(lines);
    EXPECT_EQ(between(readSource("README.md"), "<!-- keys: from the key table -->\n", "<!-- end of keys -->"),
              readmeKeys(lines))
        << "the README's key list should read:\n" << readmeKeys(lines);
}

}  // namespace
}  // namespace glimmora
