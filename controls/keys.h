#pragma once
// The keyboard and the right mouse button.
#include <cstdint>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

extern const char* const helpText;

// Pixels an offset moves with each Ctrl+arrow press.
inline constexpr int panStep = 20;

void handleKeyDown(ViewerState& state, WindowSystem& ws, std::uint32_t virtualKey);
// '/' and '?' show the help; the caller passes every character on to the default handling.
void handleChar(ViewerState& state, WindowSystem& ws, std::uint32_t character);
void showHelp(ViewerState& state, WindowSystem& ws);
// The wheel steps one photo a notch: towards the user (a negative turn) forward, away back.
// Smaller turns add up until they make a notch; a turn the other way starts afresh.
void handleMouseWheel(ViewerState& state, WindowSystem& ws, int turn);
// One Ctrl+arrow step in Fill Screen mode; `arrowKey` is Key::Left, Key::Up, Key::Right or Key::Down.
void panPhoto(ViewerState& state, WindowSystem& ws, std::uint32_t arrowKey);

}  // namespace glimmora
