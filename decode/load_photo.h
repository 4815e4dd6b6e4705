#pragma once
// Reading the current photo into the shown photo's record.
#include <string>

#include "base/viewer_state.h"
#include "decode/photo_decode.h"

namespace glimmora {

// Reads the current photo's file and makes state.shown its photo: the decode taken over from the
// photo decoded ahead or from the previous load when the bytes just read are the very bytes it
// came from, a new decode of the kind the bytes are otherwise. Every outcome but Loaded leaves
// state.shown without rows, so that nothing of the previous photo stays on screen. Shows nothing:
// the repaint (shell/repaint.cpp) says what went wrong.
LoadResult loadPhoto(ViewerState& state);

}  // namespace glimmora
