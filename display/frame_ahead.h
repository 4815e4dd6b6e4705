#pragma once
// Frames made before they are asked for, and their use: the worker composes the photo decoded
// ahead for the view a step leads to, and a photo keeps the frame it had in that view when the
// user steps or turns away from it. A kept frame stands for a composition only when its key is the
// view as it is now; the frame is then byte for byte the one the window's thread would compose.
#include <atomic>
#include <climits>
#include <functional>
#include <vector>

#include "base/viewer_state.h"
#include "display/frame.h"
#include "display/stretch.h"

namespace glimmora {

// Whether the photo shown turned by a half is read turned from its own upright decode, which
// Rotate then leaves where it lies, instead of from a turned copy of its rows.
bool readsTurned(const DecodedPhoto& photo, bool rotated);

// The rows the stretch reads in place, upright or turned by a half: whole 24- or 32-bit rows,
// every one of them there, of the photo's own size. False for other forms.
bool rowsAsStretchSource(const DecodedPhoto& photo, bool rotated, StretchSource& source);

// The view as it is now, with the shown photo's colour transform.
FrameKey currentFrameKey(const ViewerState& state);
// The view a step to another photo leads to: no pan, no turn; the transform is the photo's own.
FrameKey stepFrameKey(const ViewerState& state);
// A view with no pan and no turn, the only one a photo keeps a frame for.
bool isStepView(const FrameKey& key);

// The parts of a clientWidth x clientHeight screen that neither the photo's rectangle (when
// `photoDrawn`) nor the border fills cover, in bands from the top.
std::vector<Rect> undrawnRects(int clientWidth, int clientHeight, const Rect& dest, bool photoDrawn,
                               const BorderFills& fills);

// Where a photoWidth x photoHeight photo goes in the view `key` names, with the border pairs its
// layout sets (those it does not set are empty).
Placement placementFor(const FrameKey& key, int photoWidth, int photoHeight);

// On a worker: composes rows read through `source` (photoWidth x photoHeight as shown) for the view
// `key` names, with its transform, into `into` (a new surface when that one has not the screen's
// size). With `cancel`, it works in bands of rows and gives nothing once that is raised. Without
// it, it stretches and converts with `threads`, and leaves the screen rows above `stretchedTo` as
// `into` has them (stretched already from these rows). Reads nothing but its arguments.
PreparedFrame composeFrameAhead(const StretchSource& source, int photoWidth, int photoHeight, FrameKey key, Surface into,
                                const std::atomic<bool>* cancel, int threads = 1, int stretchedTo = INT_MIN);

// On the worker: composes `photo` for the view `key` names (its transform taken from the photo)
// into photo.frame. Reads nothing but its arguments; leaves the frame absent for a view it does not
// compose (a quarter turn, rows the stretch does not read in place, no memory).
void prepareFrame(DecodedPhoto& photo, FrameKey key);

// What the worker is given for the photo decoded ahead: prepareFrame for the step view as it is
// now.
std::function<void(DecodedPhoto&)> stepFrameMaker(const ViewerState& state);

// Called by the composition: when the shown photo's kept frame is for the view as it is now (no
// zoom), makes it the frame, with the parts it leaves undrawn taken from the window's surface,
// and says so. Otherwise leaves everything as it is.
bool takePreparedFrame(ViewerState& state);
// The same for any frame made ahead of the shown rows.
bool takeFrameMadeAhead(ViewerState& state, PreparedFrame& kept);

// Before a reload: the frame on screen stays with the shown photo when it is of a step view,
// replacing the one it kept unless that one is of the view now asked for; the surface that is let
// go is returned for the next frame's pages.
Surface keepFrameWithPhoto(ViewerState& state);

}  // namespace glimmora
