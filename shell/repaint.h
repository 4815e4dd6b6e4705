#pragma once
// The sequence of a repaint: the reload and its messages, Rotate's turn, the frame composed and
// presented, the work ahead scheduled, the notes over the frame. decode/ loads, display/ composes and
// presents; the order they run in is kept here.
#include "base/viewer_state.h"
#include "base/window_system.h"
#include "decode/load_photo.h"

namespace glimmora {

// Every paint of the main window: a reload and a new frame when reloadPending is set, then the
// frame (or the full-size photo) on the window, then the notes over the frame (shell/frame_notes.h). Runs outside the window
// system's own paint handling: the message boxes it may open let further repaints in, which
// only copy.
void paintMainWindow(ViewerState& state, WindowSystem& ws);

// Reloads the current photo (decode/load_photo.h) with its caption. A photo that cannot be shown
// keeps why in state.shown.notShown (the repaint says so over an empty frame); a photo shown in
// part gets a line on standard error; a JPEG that cannot be decoded gets a box and a line on
// standard error, after which the main window is destroyed (Ending).
LoadOutcome loadCurrentPhoto(ViewerState& state, WindowSystem& ws);

// A repaint waits this long for the photo's decode: one that ends by then is shown as if decoded
// on the window's thread, with no note and no paint more. Past it the repaint presents the empty
// frame with a note naming the photo, and the window stays live until the decode ends.
inline constexpr int kDecodeWaitMilliseconds = 50;
inline constexpr int kDecodeTimer = 2;
inline constexpr int kDecodeTimerMilliseconds = 100;

// The job woke the window (`woken`), or the decode's timer came: a decode waited for that has
// ended gets its repaint. A wake when nothing is waited for does nothing.
void decodeMayHaveEnded(ViewerState& state, WindowSystem& ws, bool woken);

}  // namespace glimmora
