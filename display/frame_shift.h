#pragma once
// A pan step moves the frame the window shows by the step: what stays in view is moved, and only
// the band the move uncovers is composed again, exactly as a whole composition would make it.
#include "base/viewer_state.h"

namespace glimmora {

// Before a composition of the shown rows for the view now (its layout applied): when the window
// shows the frame of these very rows and view but for the pan, moved along one axis, moves what
// stays in view and returns the part of the screen still to compose. Otherwise moves nothing and
// returns the whole screen.
Rect shiftShownFrame(ViewerState& state);

}  // namespace glimmora
