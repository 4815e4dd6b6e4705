#pragma once
// Ctrl+Z: the photo this run moved to the trash last, put back where it was and shown.
#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// The moves to the trash remembered for Ctrl+Z; older ones are forgotten first.
inline constexpr std::size_t kTrashedRemembered = 100;

// Remembers a move to the trash of the photo at `index` of the list it left.
void rememberTrashed(ViewerState& state, std::string path, std::string item, int index);

// Asks the window system to restore the latest remembered photo. Restored: its name goes back
// into the list at its place (or its folder is scanned anew when the list views another one) and
// it is shown. A name taken meanwhile is never replaced: a box says so, and the photo stays in the
// trash and remembered, for another Ctrl+Z once the name is free. A photo no longer in the trash
// is forgotten, with a box. With nothing remembered, nothing happens.
void restoreLastDeleted(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
