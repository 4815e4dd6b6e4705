#pragma once
// The shown photo's decode on a worker beside the window's thread (base/shown_decode.h), so that
// the window stays live while a big photo decodes: the repaint waits a moment for it, and past
// that presents without it; the job wakes the window (WindowSystem::postWake) when it ends, as
// does the photo decoding ahead's when the window waits for it. A step to another photo, or the
// window's end, gives the decode up: it stops at its next rows.
#include "base/viewer_state.h"
#include "base/window_system.h"
#include "decode/load_photo.h"

namespace glimmora {

// Hands the decode of the bytes in state.shown to the worker, with what the load left it.
// state.shown is then a photo not shown: no rows, `notShown` saying it is being decoded.
void startShownDecode(ViewerState& state, WindowSystem& ws, DecodeLeft left);

// Waits at most `milliseconds` for the decode started; true once it has ended.
bool shownDecodeEnded(ViewerState& state, int milliseconds);

// Makes state.shown the photo decoded and returns the decode's result. Only once it has ended.
LoadResult takeShownDecode(ViewerState& state);

// True while the decode, or the wait for the photo decoded ahead, is for the photo the list names now.
bool decodingCurrentPhoto(const ViewerState& state);

// The photo decoded ahead is the current photo and still decoding: waits at most `milliseconds`
// for it; false when it is still on its way, and then the repaint waits for it without blocking
// (state.decoding.awaitingAhead) and state.shown is a photo not shown, as for startShownDecode.
// Only while the window waits so does the job wake it (WindowSystem::postWake) when it ends.
bool aheadOfCurrentEnded(ViewerState& state, WindowSystem& ws, int milliseconds);

// Gives up the decode and any wait, waiting only for the job to see its cancel flag.
void dropShownDecode(ViewerState& state);

// What state.shown.notShown says while the photo decodes.
extern const char* const kDecodingText;

}  // namespace glimmora
