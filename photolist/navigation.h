#pragma once
// Moving through the photo list and sending the shown photo to the trash.
#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// Room for the longest folder, a separator, the longest name and the terminator.
inline constexpr int kDeletePathSize = kPathSize + kNameSize;

void resetScrollState(ViewerState& state);
void showPhoto(ViewerState& state, WindowSystem& ws);
void nextPhoto(ViewerState& state, WindowSystem& ws);
void previousPhoto(ViewerState& state, WindowSystem& ws);
void firstPhoto(ViewerState& state, WindowSystem& ws);
void lastPhoto(ViewerState& state, WindowSystem& ws);
void deleteCurrentPhoto(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
