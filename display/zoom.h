#pragma once
// The zoom: steps of 1.5 times from the size the layout gives the photo, up to 8 times the
// photo's own pixels, each centred on a point of the screen; and the move of a zoomed photo.
#include "base/viewer_state.h"

namespace glimmora {

inline constexpr double kZoomStepFactor = 1.5;
inline constexpr int kMaxZoomPerPixel = 8;

// The photo's size on the screen after `steps` steps from `base`: base times 1.5 to the power
// of steps, rounded, and at most 8 times the photo's size (`photo`). For width and height alike.
int zoomedLength(int base, int photo, int steps);
// The most steps there are from `base`: the first step that reaches 8 times the photo is the last.
int maxZoomSteps(int baseWidth, int photoWidth);

// Where a zoomed photo's near edge goes on one axis: a photo larger than the screen covers it
// (no border shows inside the screen), a smaller one is centred.
int keptOnScreen(int origin, int size, int screen);

// One rectangle of the zoom on the screen after a step by `steps` (+1 in, -1 out) centred on
// (x, y): the photo point there stays there, as far as keptOnScreen allows. `from` is the
// rectangle shown now.
Rect zoomedRect(const Rect& from, int newWidth, int newHeight, int x, int y, int clientWidth, int clientHeight);

// Zooms the shown photo by `steps` around (x, y), from the layout's placement when not zoomed;
// back to no zoom below the first step. False when nothing changes (no photo, already at a bound).
bool stepZoom(ViewerState& state, int steps, int x, int y);
// Moves a zoomed photo by (dx, dy) screen pixels, kept on the screen; false when it cannot move.
bool moveZoomed(ViewerState& state, int dx, int dy);

// The left button on a zoomed photo: a drag moves it with the pointer.
void startZoomDrag(ViewerState& state, int x, int y);
// True when a drag goes on and the photo moved with the pointer.
bool dragZoomed(ViewerState& state, int x, int y);
void endZoomDrag(ViewerState& state);

}  // namespace glimmora
