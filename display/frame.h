#pragma once
// The frame: the photo laid out, stretched and bordered in the core's own surfaces, and put on
// the window. shell/repaint.cpp decides when a frame is composed; this composes and presents.
#include <array>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// The border rectangles a composition fills, in order: left and right when destLeft is not 0,
// then top and bottom when destTop is not 0.
struct BorderFills {
    std::array<Rect, 4> rects{};
    int count = 0;
};
BorderFills borderFills(const Placement& placement);

// The threads a composition on the window's thread stretches and converts with.
int frameThreads();

// The first frame's two screen-sized surfaces, made and their pages touched before the photo is
// there (the start photo may still be decoding on the worker); the result is the frame's spare.
Surface prepareFirstFrame(Window& window);

// Lays the shown photo out, stretches it onto the window's surface with the borders filled, and
// keeps the result as the frame (in `spareFrame`'s pages when its size is the same).
void composeFrame(ViewerState& state, Surface spareFrame);

// The frame of a photo that cannot be shown: the border colour all over, no photo, and no
// full-size view to copy from.
void composeEmptyFrame(ViewerState& state, Surface spareFrame);

// Shows the frame (or the photo at 100% during the full-size view) and sets the strip's text
// while the strip is shown.
void presentFrame(ViewerState& state, WindowSystem& ws);

// Has the window system draw `note` over the frame from now on (an empty note takes it away);
// nothing is asked when the note is the one drawn already.
void setFrameNote(ViewerState& state, WindowSystem& ws, const FrameNote& note);

}  // namespace glimmora
