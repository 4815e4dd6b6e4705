#pragma once
// The photo decoded ahead of the user, on the worker beside the window's thread: after every
// frame the neighbour in the direction of the last step, and at start the photo named on the
// command line while the toolkit starts. Its pixels stand for a decode only when the bytes the
// load reads itself are the very bytes they came from (decode/load_photo.cpp); whatever else
// happens, the load runs as it would without it.
#include <functional>

#include "base/viewer_state.h"

namespace glimmora {

// Starts decoding the neighbour of the current photo in the direction of the last step, unless
// it is the photo ahead already; gives up a photo ahead that is no longer that neighbour. Only
// JPEGs are decoded ahead (a bitmap's load is a copy), and only one that fits the memory budget
// beside the photo shown. `prepareFrame`, when given, then composes its frame on the worker.
// Called once the frame is on screen; a photo behind of another list is dropped.
void startDecodeAhead(ViewerState& state, std::function<void(DecodedPhoto&)> prepareFrame = {});

// Starts reading and decoding the photo at the absolute `path` (the command line's, before the
// list exists); the first load takes it when it reads the same bytes.
void startDecodeAheadOfStartPhoto(ViewerState& state, const std::string& path);

// Once the window's size is known: the start photo's job, when it has not yet looked, composes its
// frame with `prepareFrame` after the decode (the window's thread is still busy with the toolkit's
// start then, and the composition is left to the job's core).
void offerStartFrame(ViewerState& state, std::function<void(DecodedPhoto&)> prepareFrame);
// When the window is about to wait for the photo ahead, which is the current one: true when its job
// composes its frame (or has); the window then makes none. Otherwise a frame the job has not begun
// is no longer asked of it: the window stretches the frame itself as the rows come
// (display/frame_stream.h).
bool aheadComposesFrame(ViewerState& state);

// Before the current photo's file is opened: when the photo ahead is the current one, waits for
// its decode to end (a decode half done is finished, not started again) and hands it over;
// when it is neither the current photo nor the neighbour that would be wanted next, gives it up.
// When the current photo is another than the one shown last, `kept` (that photo's whole decode)
// becomes the photo behind, as far as the memory budget allows, and the photo behind before it is
// handed over when it is the current one. The result is empty otherwise.
DecodedPhoto settleDecodeAhead(ViewerState& state, DecodedPhoto& kept);

// Gives up the photo behind, and one given up before whose pages are not yet returned (a decode of
// another photo is about to need the memory); its rows are handed back for their pages.
PageBuffer dropPhotoBehind(ViewerState& state);

// The photo ahead is being made for the current photo: the start photo (the bytes decide), or the
// one the list names there.
bool aheadIsOfCurrentPhoto(const ViewerState& state);

// The window's spare frame (base/window_parts.h): `keepSpareFrame` keeps `frame` as the spare when
// there is none and it has the client's size, and releases it otherwise; `takeSpareFrame` hands the
// spare over, taking first one the worker has made, if its job is over (it never waits).
void keepSpareFrame(Window& window, Surface frame);
Surface takeSpareFrame(ViewerState& state);

// Gives up the photo ahead, waiting the few moments its decode takes to stop.
void dropDecodeAhead(ViewerState& state);

}  // namespace glimmora
