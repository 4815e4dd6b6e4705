#pragma once
// The commands of the quarter turns, the zoom steps and the pan of a zoomed photo, and the path
// on the clipboard.
#include <cstdint>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

void turnClockwiseCommand(ViewerState& state, WindowSystem& ws);
void turnBackCommand(ViewerState& state, WindowSystem& ws);
// Zoom steps centred on the pointer (the screen's centre before the pointer was seen).
void zoomInCommand(ViewerState& state, WindowSystem& ws);
void zoomOutCommand(ViewerState& state, WindowSystem& ws);
void zoomFitCommand(ViewerState& state, WindowSystem& ws);
// Ctrl and an arrow key: moves a zoomed photo, else pans in Fill Screen mode, else steps as the
// arrow alone does. `arrowKey` is Key::Left, Key::Up, Key::Right or Key::Down.
void panOrStep(ViewerState& state, WindowSystem& ws, std::uint32_t arrowKey);
void copyPathCommand(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
