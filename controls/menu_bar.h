#pragma once
// The hover strip at the top of the screen and its six commands.
#include <cstdint>

#include "shell/viewer_state.h"
#include "shell/window_system.h"

namespace glimmora {

void handleMouseMove(ViewerState& state, WindowSystem& ws, std::intptr_t lParam);
void createMenuBar(ViewerState& state, WindowSystem& ws);
void removeMenuBar(ViewerState& state, WindowSystem& ws);
std::intptr_t menuBarProc(ViewerState& state, WindowSystem& ws, WindowHandle window, Msg message,
                          std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace glimmora
