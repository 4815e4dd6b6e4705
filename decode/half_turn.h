#pragma once
// The photo turned by 180 degrees, for viewing only.
#include "base/viewer_state.h"

namespace glimmora {

// Fills rotatedPixels with the rows of pixels in reverse order, each row's pixels reversed.
void makeTurnedCopy(ViewerState& state);

}  // namespace glimmora
