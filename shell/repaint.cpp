#include "shell/repaint.h"

#include <algorithm>
#include <string>

#include "base/os.h"
#include "decode/decode_ahead.h"
#include "decode/half_turn.h"
#include "display/frame.h"
#include "exif/caption.h"
#include "shell/frame_notes.h"

namespace glimmora {
namespace {

constexpr const char* kNotAPhoto = "That's not a jpeg or bitmap file";
constexpr const char* kCannotDecode = "was too big\nor it wasn't a JPEG file";

// Rotate's choice for the rows just loaded: the photo's own decode, kept for the next reload, is
// turned (or back) where it lies, in one pass with no second buffer; any other photo's rows are
// turned into a copy, in the spare's pages when it has their size.
void turnAsAsked(ViewerState& s, PageBuffer spareTurned) {
    if (s.shown.hasWholeDecode()) {
        if (s.view.rotated != s.shown.turned) turnPixelsInPlace(s.shown);
    } else if (s.view.rotated) {
        makeTurnedCopy(s.shown, std::move(spareTurned));
    }
}

}  // namespace

LoadOutcome loadCurrentPhoto(ViewerState& s, WindowSystem& ws) {
    // The previous frame goes with the previous photo; the window keeps what it shows.
    s.window.frameSurface.release();
    s.window.fullImageSurface.release();
    s.window.fullImagePending = false;
    s.captionText[0] = '\0';
    const LoadResult result = loadPhoto(s);
    if (result.jpeg) {
        // The caption comes from the bytes, whatever became of the decode.
        std::fill_n(s.captionText.begin(), kCaptionLength, ' ');
        s.captionText[kCaptionLength] = '\0';
        buildCaption(s.settings.captionFields, s.shown.bytes(), s.captionText);
    }
    switch (result.outcome) {
    case LoadOutcome::Loaded:
    case LoadOutcome::NothingLoaded:
        break;
    case LoadOutcome::Stopped:
        ws.messageBox(s.window.handle, kNotAPhoto, nullptr);
        break;
    case LoadOutcome::Ending:
        // The viewer ends after the box: a script running it learns which file failed and why.
        s.exitCode = 1;
        os::printErrorLine("glimmora: " + s.list.pathOf(s.list.currentIndex) + ": cannot show this JPEG: " +
                           result.failure);
        ws.messageBox(s.window.handle, kCannotDecode, s.startUp.startPath.c_str());
        ws.destroyWindow(s.window.handle);
        break;
    }
    return result.outcome;
}

void paintMainWindow(ViewerState& s, WindowSystem& ws) {
    if (s.reloadPending) {
        Window& w = s.window;
        // The reload gives up the previous frame's surfaces and turned copy; a same-sized frame
        // and turned copy take their pages. The turned copy is worth keeping only for a photo
        // shown turned. The first frame's surfaces are made now, while the photo decoded at start
        // may still be on its way.
        Surface spareFrame = std::move(w.frameSurface);
        if (!spareFrame) spareFrame = prepareFirstFrame(w);
        PageBuffer spareTurned;
        if (s.view.rotated) spareTurned = std::move(s.shown.turnedCopy);
        switch (loadCurrentPhoto(s, ws)) {
        case LoadOutcome::Ending:   // the window is gone
        case LoadOutcome::Stopped:  // the window keeps what it shows; no hint
            return;
        case LoadOutcome::Loaded:
        case LoadOutcome::NothingLoaded:
            break;
        }
        turnAsAsked(s, std::move(spareTurned));
        composeFrame(s, std::move(spareFrame));
    }
    presentFrame(s, ws);
    // The frame is on screen: the worker may take the next photo meanwhile.
    startDecodeAhead(s);
    updateFrameNotes(s, ws);
}

}  // namespace glimmora
