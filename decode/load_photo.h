#pragma once
// Reading the current photo into the one decoded image.
#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

enum class LoadOutcome {
    Loaded,         // the decoded image describes the new photo
    NothingLoaded,  // no file, or an empty one: pixels is absent
    Stopped,        // neither a JPEG nor a bitmap: the repaint ends at once
    Ending,         // a JPEG that cannot be decoded: the main window has been destroyed
};

LoadOutcome loadCurrentPhoto(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
