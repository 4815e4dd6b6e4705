#pragma once
// The keyboard and the right mouse button.
#include <cstdint>

#include "shell/viewer_state.h"
#include "shell/window_system.h"

namespace glimmora {

extern const char* const helpText;

void handleKeyDown(ViewerState& state, WindowSystem& ws, std::uint32_t virtualKey);
void handleChar(ViewerState& state, WindowSystem& ws, std::uint32_t character);
void showHelp(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
