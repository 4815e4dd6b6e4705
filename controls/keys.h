#pragma once
// The keyboard, the wheel and the right mouse button. The keys are the rows of key_table.cpp.
#include <cstdint>
#include <string>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// The help: its opening lines about the strip and the mouse, then a line for each thing the keys
// do, written from the key table.
std::string helpText();

// Pixels an offset moves with each Ctrl+arrow press in Fill Screen mode.
inline constexpr int panStep = 20;

// A key down, a typed character and a key down with Alt, each run by the key table's first row
// that takes it with the Ctrl and Shift held. False when no row takes it (a key down with Alt then
// gets the platform's default handling).
bool handleKeyDown(ViewerState& state, WindowSystem& ws, std::uint32_t virtualKey);
bool handleChar(ViewerState& state, WindowSystem& ws, std::uint32_t character);
bool handleSysKeyDown(ViewerState& state, WindowSystem& ws, std::uint32_t virtualKey);
void showHelp(ViewerState& state, WindowSystem& ws);
// The wheel steps one photo a notch: towards the user (a negative turn) forward, away back.
// Smaller turns add up until they make a notch; a turn the other way starts afresh.
void handleMouseWheel(ViewerState& state, WindowSystem& ws, int turn);
// One Ctrl+arrow step in Fill Screen mode; `arrowKey` is Key::Left, Key::Up, Key::Right or Key::Down.
void panPhoto(ViewerState& state, WindowSystem& ws, std::uint32_t arrowKey);

}  // namespace glimmora
