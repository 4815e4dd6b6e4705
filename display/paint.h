#pragma once
// Frame painting: recomposing and copying repaints of the main window.
#include "shell/viewer_state.h"
#include "shell/window_system.h"

namespace glimmora {

void paintMainWindow(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
