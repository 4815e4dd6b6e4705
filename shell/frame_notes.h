#pragma once
// The notes the viewer draws over its frame by itself: the one-time hint about the strip, which
// never blocks (the first input or a few seconds take it away, and the input still acts), and the
// word that the folder has no photo to show.
#include <cstdint>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

inline constexpr int kHintTimer = 1;
inline constexpr int kHintMilliseconds = 6000;
inline constexpr const char* kMenuHintText = "Move the mouse pointer near the top of the photo to show the Menu.";
inline constexpr const char* kMenuHintKeys = "F1 or ? shows the keys.";

// After a repaint that ran to its end: the hint the first time a photo is there to show it on;
// the empty folder's note whenever the list is empty, and none once it is not.
void updateFrameNotes(ViewerState& state, WindowSystem& ws);
// Any key, button or wheel, before it acts; and the hint's timer.
void dismissHint(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
