#include "controls/key_table.h"

#include <algorithm>
#include <string_view>

#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "controls/view_commands.h"
#include "photolist/folder_scan.h"
#include "photolist/navigation.h"
#include "photolist/trash_undo.h"

namespace glimmora {
namespace {

using enum KeyInput;
using enum Held;

void next(ViewerState& s, WindowSystem& ws) { nextPhoto(s, ws); }
void previous(ViewerState& s, WindowSystem& ws) { previousPhoto(s, ws); }
void first(ViewerState& s, WindowSystem& ws) { firstPhoto(s, ws); }
void last(ViewerState& s, WindowSystem& ws) { lastPhoto(s, ws); }
void reopen(ViewerState& s, WindowSystem& ws) { reopenPhoto(s, ws, s.window.handle); }

constexpr const char* kNext = "Show the next photo.";
constexpr const char* kPrevious = "Show the previous photo.";
constexpr const char* kPan = "Move a zoomed photo, or the photo in Fill Screen mode; otherwise as without Ctrl.";
constexpr const char* kZoomIn = "Zoom in, by half as much again each time, up to 8 times the photo's pixels.";
constexpr const char* kZoomOut = "Zoom out, back to the photo fitted to the screen.";
constexpr const char* kEnd = "End Glimmora.";
constexpr const char* kHelp = "Show this help.";

// Rows are tried in order, so a row that wants Ctrl stands before the row of the same key that
// takes it with or without. Ctrl and Shift add nothing to the step and command keys
// (Ctrl+Enter is Enter); only the letter keys ask for them.
constexpr KeyBinding kKeys[] = {
    {KeyDown, Key::Right, No, Either, next, "Right", kNext},
    {KeyDown, Key::Down, No, Either, next, "Down", kNext},
    {KeyDown, Key::Space, Either, Either, next, "Space", kNext},
    {KeyDown, Key::Return, Either, Either, next, "Enter", kNext},
    {KeyDown, Key::PageDown, Either, Either, next, "Page Down", kNext},
    {KeyDown, Key::Left, No, Either, previous, "Left", kPrevious},
    {KeyDown, Key::Up, No, Either, previous, "Up", kPrevious},
    {KeyDown, Key::Back, Either, Either, previous, "Backspace", kPrevious},
    {KeyDown, Key::PageUp, Either, Either, previous, "Page Up", kPrevious},
    {KeyDown, Key::Home, Either, Either, first, "Home", "Show the first photo."},
    {KeyDown, Key::End, Either, Either, last, "End", "Show the last photo."},
    {KeyDown, Key::Left, Yes, Either, [](ViewerState& s, WindowSystem& ws) { panOrStep(s, ws, Key::Left); },
     "Ctrl+arrow keys", kPan},
    {KeyDown, Key::Up, Yes, Either, [](ViewerState& s, WindowSystem& ws) { panOrStep(s, ws, Key::Up); }, nullptr, kPan},
    {KeyDown, Key::Right, Yes, Either, [](ViewerState& s, WindowSystem& ws) { panOrStep(s, ws, Key::Right); }, nullptr,
     kPan},
    {KeyDown, Key::Down, Yes, Either, [](ViewerState& s, WindowSystem& ws) { panOrStep(s, ws, Key::Down); }, nullptr,
     kPan},
    {KeyDown, Key::OemPlus, Either, Either, zoomInCommand, "+", kZoomIn},
    {KeyDown, Key::NumpadAdd, Either, Either, zoomInCommand, nullptr, kZoomIn},
    {KeyDown, Key::OemMinus, Either, Either, zoomOutCommand, "-", kZoomOut},
    {KeyDown, Key::NumpadSubtract, Either, Either, zoomOutCommand, nullptr, kZoomOut},
    {KeyDown, '0', Either, No, zoomFitCommand, "0", "Fit the photo to the screen again."},
    {KeyDown, Key::Numpad0, Either, Either, zoomFitCommand, nullptr, "Fit the photo to the screen again."},
    {KeyDown, 'R', Either, No, turnClockwiseCommand, "R, Ctrl+R",
     "Turn the photo a quarter clockwise, for viewing only."},
    {KeyDown, 'R', Either, Yes, turnBackCommand, "Shift+R", "Turn the photo a quarter back."},
    {KeyDown, Key::Delete, Either, Either, deleteCurrentPhoto, "Delete", "Move the photo to the trash, after asking."},
    {KeyDown, 'Z', Yes, Either, restoreLastDeleted, "Ctrl+Z",
     "Put the photo last moved to the trash back where it was, and show it."},
    {KeyDown, 'C', Yes, Either, copyPathCommand, "Ctrl+C", "Copy the photo's path to the clipboard."},
    {KeyDown, Key::F1, Either, Either, showHelp, "F1", kHelp},
    {Char, '?', Either, Either, showHelp, "?", kHelp},
    {Char, '/', Either, Either, showHelp, "/", kHelp},
    {KeyDown, Key::Escape, Either, Either, reopen, "Esc",
     "Ask for another photo when Glimmora was started without one; otherwise end Glimmora."},
    {KeyDown, 'Q', No, Either, exitCommand, "Q", kEnd},
    {KeyDown, 'W', Yes, Either, exitCommand, "Ctrl+W", kEnd},
    {SysKeyDown, Key::F4, Either, Either, exitCommand, "Alt+F4", kEnd},
};

bool satisfies(Held wanted, bool held) { return wanted == Either || (wanted == Yes) == held; }

}  // namespace

std::span<const KeyBinding> keyBindings() { return kKeys; }

const KeyBinding* findKeyBinding(KeyInput input, std::uint32_t key, bool ctrl, bool shift) {
    for (const KeyBinding& row : kKeys) {
        if (row.input == input && row.key == key && satisfies(row.ctrl, ctrl) && satisfies(row.shift, shift))
            return &row;
    }
    return nullptr;
}

std::vector<KeyHelpLine> keyHelpLines() {
    std::vector<KeyHelpLine> lines;
    for (const KeyBinding& row : kKeys) {
        if (!row.name) continue;
        auto same = std::find_if(lines.begin(), lines.end(), [&](const KeyHelpLine& l) { return l.help == row.help; });
        if (same == lines.end()) lines.push_back({row.name, row.help});
        else same->keys.append(", ").append(row.name);
    }
    return lines;
}

}  // namespace glimmora
