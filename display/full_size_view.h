#pragma once
// The photo at 100% around the pointer while the left button is held.
#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

void startFullSizeView(ViewerState& state, WindowSystem& ws, int x, int y);
void endFullSizeView(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
