#pragma once
// The frame of the photo the window waits for, stretched from its rows while they are decoded
// (base/rows_stream.h): the composition after the decode then has only the last rows left.
#include "base/viewer_state.h"

namespace glimmora {

// On the window's thread while it waits for the photo decoded ahead: stretches, for the view as
// it is now, a band of the screen rows whose photo rows are decoded. True when it stretched any;
// false when there is nothing to stretch yet, or the view is one it does not stream (a turn, a
// zoom).
bool streamFrame(ViewerState& state);

// Once the photo is loaded: when the stream's frame is of these very rows and this view, stretches
// what is left of it, converts its colours and makes it the photo's frame made ahead
// (DecodedPhoto::frame), which the composition then takes. The stream's frame is let go either way.
void finishStreamedFrame(ViewerState& state);

}  // namespace glimmora
