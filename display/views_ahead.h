#pragma once
// The shown photo's frames for Rotate and Fill Screen, made on the views worker once the frame is
// on screen (base/views_ahead.h). A frame made ahead stands for a composition only for the very
// rows and view it was made for; it is then byte for byte the one the window's thread composes.
#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// Once the frame is on screen: unless they are made already, starts composing the shown photo's
// frames for the view Rotate gives and the one Fill Screen gives, but for a view the photo keeps a
// frame of. Nothing for a zoom, a quarter turn, or rows other than a whole decode. While the photo
// ahead decodes, the job waits for it to end (it then wakes the window, which calls this again):
// a step is likelier than either command, and the display server needs a processor meanwhile.
void startViewsAhead(ViewerState& state, WindowSystem& ws);

// Before anything may change or free the shown rows (every reload, Tintor, the end): stops the job
// at its next band of rows and waits for it; the frames it finished are kept for the composition.
void settleViewsAhead(ViewerState& state);

// At the end, while the window system is still there: settles the job and forgets the wake asked
// of the photo ahead's job (unless the window now waits for that photo itself).
void dropViewsAhead(ViewerState& state);

// Called by the composition after settleViewsAhead: a frame made ahead of the rows shown for the
// view now becomes the frame, and says so.
bool takeViewAhead(ViewerState& state);

}  // namespace glimmora
