#include "shell/repaint.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/os.h"
#include "colour/photo_colour.h"
#include "decode/decode_ahead.h"
#include "decode/half_turn.h"
#include "decode/shown_decode.h"
#include "display/frame.h"
#include "display/frame_ahead.h"
#include "display/frame_stream.h"
#include "display/views_ahead.h"
#include "exif/caption.h"
#include "photolist/navigation.h"
#include "shell/frame_notes.h"

namespace glimmora {
namespace {

constexpr const char* kCannotDecode = "was too big\nor it wasn't a JPEG file";
constexpr const char* kViewerTitle = "Glimmora";

// Rotate's choice for the rows just loaded: the photo's own decode, kept for the next reload, stays
// upright where it lies and is read turned (display/frame_ahead.h); any other photo's rows are
// turned into a copy, in the spare's pages when it has their size.
void turnAsAsked(ViewerState& s, PageBuffer spareTurned) {
    if (s.view.rotated && !s.shown.hasWholeDecode()) makeTurnedCopy(s.shown, std::move(spareTurned));
}

// The caption of the photo loaded, from the EXIF block its kind keeps: a JPEG's among its
// segments, another container's as handed on, a TIFF file's in its own bytes. A bitmap, and a
// photo that is not shown, have none.
void buildShownCaption(ViewerState& s) {
    const DecodedPhoto& p = s.shown;
    s.captionText[0] = '\0';
    if (p.exifPlace == ExifPlace::None) return;
    std::fill_n(s.captionText.begin(), kCaptionLength, ' ');
    s.captionText[kCaptionLength] = '\0';
    const CaptionFieldSelection& fields = s.settings.captionFields;
    switch (p.exifPlace) {
    case ExifPlace::None:
        break;
    case ExifPlace::JpegBytes:
        buildCaption(fields, p.bytes(), s.captionText);
        break;
    case ExifPlace::Block:
        buildCaptionFromBlock(fields, p.exifBlock, s.captionText);
        break;
    case ExifPlace::WholeFile:
        buildCaptionFromBlock(fields, p.bytes(), s.captionText);
        break;
    }
}

// What the screen says of a photo it cannot show: the name as the strip shows it (the folder's
// path when there is no photo at all), then why.
std::string notShownText(const ViewerState& s, const std::string& failure) {
    const std::string_view name = s.list.currentName();
    return std::string(name.empty() ? std::string_view(s.list.folder) : name) + "\n" + failure;
}

}  // namespace

namespace {

// The rest of a load once its decode is done: the colour transform, the caption, and what is
// said of a photo that cannot be shown.
LoadOutcome settleLoad(ViewerState& s, WindowSystem& ws, const LoadResult& result) {
    // For the screen as it is now; found kept when the worker or an earlier load made it.
    resolvePhotoTransform(*viewerColourEngine(s.colour), s.shown.colour);
    buildShownCaption(s);
    switch (result.outcome) {
    case LoadOutcome::Loaded:
        s.shown.notShown.clear();
        if (!result.partial.empty())
            os::printErrorLine("glimmora: " + s.list.pathOf(s.list.currentIndex) + ": shown in part: " + result.partial);
        break;
    case LoadOutcome::NotShown:
    case LoadOutcome::TooBig:
        // Nothing acts on a photo that is not on screen: the caption is empty and Tintor knows it.
        s.captionText[0] = '\0';
        s.shown.notShown = result.failure;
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

void dropPreviousFrame(Window& w) {
    w.frameSurface.release();
    w.fullImageSurface.release();
    w.fullImagePending = false;
}

// While the window waits a moment for the photo decoded ahead, the frame is stretched from the rows
// decoded so far (display/frame_stream.h). What is left of the moment when that photo is done, or
// the whole moment when the window does not wait for it.
int streamWhileWaiting(ViewerState& s, int milliseconds) {
    if (!aheadIsOfCurrentPhoto(s) || aheadComposesFrame(s)) return milliseconds;
    // Only a job on a thread of its own writes rows while the window waits.
    if (s.ahead.worker.mode() != Worker::Mode::Thread) return milliseconds;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (s.ahead.worker.waitFor(0)) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return 0;
        // Between bands, a millisecond's wait: the decoder writes some forty rows meanwhile.
        if (!streamFrame(s)) s.ahead.worker.waitFor(1);
    }
    return int(std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

// As loadCurrentPhoto, but a decode that takes longer than a moment (the photo's own, or that of
// the photo decoded ahead when it is this one) goes on beside the window's thread: nothing then.
std::optional<LoadOutcome> startLoadingCurrentPhoto(ViewerState& s, WindowSystem& ws) {
    dropPreviousFrame(s.window);
    if (!aheadOfCurrentEnded(s, ws, streamWhileWaiting(s, kDecodeWaitMilliseconds))) return std::nullopt;
    DecodeLeft left;
    std::optional<LoadResult> result = readPhotoToLoad(s, left);
    if (!result) {
        startShownDecode(s, ws, std::move(left));
        if (!shownDecodeEnded(s, kDecodeWaitMilliseconds)) return std::nullopt;
        result = takeShownDecode(s);
    }
    return settleLoad(s, ws, *result);
}

bool waitingForDecode(const ViewerState& s) { return s.decoding.active || s.decoding.awaitingAhead; }

// The decode waited for has ended (a look that never blocks).
bool decodeWaitedForEnded(ViewerState& s) {
    if (s.decoding.active) return shownDecodeEnded(s, 0);
    return s.ahead.worker.waitFor(0);
}

// The note naming the photo decoded, with a bar of how far its decode has come once its decoder
// says (below 0 while it has said nothing).
void setDecodingNote(ViewerState& s, WindowSystem& ws) {
    const float progress = (s.decoding.active ? s.decoding.progress : s.ahead.progress).load(std::memory_order_relaxed);
    setFrameNote(s, ws, {std::string(s.list.currentName()), kDecodingText, NotePlace::Centre, progress});
}

// Over the empty frame while the photo decodes: its name, that it is on its way, and a bar of how
// far it has come. Either job wakes the window when it ends. The shown decode's wake comes from
// its job's last moments, which the wake waits for only so long; the photo ahead's comes once its
// worker is done. The timer moves the bar, and looks for the shown decode's end as well.
void showDecodingNote(ViewerState& s, WindowSystem& ws) {
    setDecodingNote(s, ws);
    ws.setTimer(s.window.handle, kDecodeTimer, kDecodeTimerMilliseconds);
}

void endDecodingNote(ViewerState& s, WindowSystem& ws) {
    if (s.window.note.secondLine != kDecodingText) return;
    ws.killTimer(s.window.handle, kDecodeTimer);
    setFrameNote(s, ws, {});
}

}  // namespace

LoadOutcome loadCurrentPhoto(ViewerState& s, WindowSystem& ws) {
    // The previous frame goes with the previous photo.
    dropPreviousFrame(s.window);
    return settleLoad(s, ws, loadPhoto(s));
}

void decodeMayHaveEnded(ViewerState& s, WindowSystem& ws, bool woken) {
    if (!waitingForDecode(s)) {
        // The wake of a decode no longer waited for (the user stepped on) asks for nothing; that of
        // the photo ahead lets the views worker start.
        if (!woken) ws.killTimer(s.window.handle, kDecodeTimer);
        else startViewsAhead(s, ws);
        return;
    }
    // The rows the photo ahead has now go into its frame (the timer's tick comes every so often).
    if (s.decoding.awaitingAhead)
        while (streamFrame(s)) {
        }
    // The shown decode's wake comes from its job's last moments: its worker is about to say it is
    // done. The photo ahead's comes once its worker has said so.
    const bool ended = woken && s.decoding.active ? shownDecodeEnded(s, kDecodeWaitMilliseconds)
                                                  : decodeWaitedForEnded(s);
    if (ended) ws.invalidate(s.window.handle);
    else if (s.window.note.secondLine == kDecodingText) setDecodingNote(s, ws);
}

void paintMainWindow(ViewerState& s, WindowSystem& ws) {
    LoadOutcome loaded = LoadOutcome::Loaded;
    bool reload = s.reloadPending;
    bool decoded = false;  // the decode waited for has ended: its photo is taken now
    if (waitingForDecode(s)) {
        if (!decodingCurrentPhoto(s)) {
            // Stepped to another photo (or the list changed): the decode stops at its next rows.
            dropShownDecode(s);
            reload = true;
        } else if (!decodeWaitedForEnded(s)) {
            // Whatever else asked for this repaint (Rotate, a new screen...) acts when the photo is there.
            presentFrame(s, ws);
            return;
        } else {
            decoded = s.decoding.active;
            s.decoding.awaitingAhead = false;
            reload = true;
        }
    }
    if (reload) {
        // The views worker reads the shown rows, which the load may change or free.
        settleViewsAhead(s);
        Window& w = s.window;
        // The reload gives up the previous frame's surfaces and turned copy (a frame of the view a
        // step leads to stays with its photo); a same-sized frame and turned copy take their
        // pages. The turned copy is worth keeping only for a photo shown turned. The first
        // frame's surfaces are made now, while the photo decoded at start may still be on its way;
        // later, a frame is made only when no frame made ahead stands for it: a fresh screen's
        // first touch costs about as much as its whole stretch.
        Surface spareFrame = keepFrameWithPhoto(s);
        // The start photo's job may compose the first frame (or have): then the window makes none.
        if (!spareFrame && !w.windowSurface && !aheadComposesFrame(s)) spareFrame = prepareFirstFrame(w);
        if (!spareFrame) spareFrame = takeSpareFrame(s);
        PageBuffer spareTurned;
        if (s.view.rotated) spareTurned = std::move(s.shown.turnedCopy);
        std::optional<LoadOutcome> outcome;
        if (decoded) {
            s.reloadPending = false;
            dropPreviousFrame(w);
            outcome = settleLoad(s, ws, takeShownDecode(s));
        } else {
            outcome = startLoadingCurrentPhoto(s, ws);
        }
        if (!outcome) {
            // Still decoding: the window goes back to its messages, and says what it waits for.
            composeEmptyFrame(s, std::move(spareFrame));
            presentFrame(s, ws);
            showDecodingNote(s, ws);
            return;
        }
        loaded = *outcome;
        // The frame stretched while the photo decoded, finished, stands for the composition.
        if (loaded != LoadOutcome::Ending) finishStreamedFrame(s);
        switch (loaded) {
        case LoadOutcome::Ending:  // the window is gone
            return;
        case LoadOutcome::Loaded:
            turnAsAsked(s, std::move(spareTurned));
            composeFrame(s, std::move(spareFrame));
            break;
        case LoadOutcome::NotShown:
        case LoadOutcome::TooBig:
            // No picture of the previous photo stays on screen under the name of this one.
            composeEmptyFrame(s, std::move(spareFrame));
            break;
        }
        endDecodingNote(s, ws);
    }
    presentFrame(s, ws);
    // An empty folder is said on the frame itself (shell/frame_notes.cpp).
    if ((loaded == LoadOutcome::NotShown || loaded == LoadOutcome::TooBig) && s.list.count() > 0) {
        // Said over the empty frame; a repaint while the box is open copies that frame.
        ws.messageBox(s.window.handle, notShownText(s, s.shown.notShown), kViewerTitle);
        if (loaded == LoadOutcome::TooBig) {
            // On to the next photo the way the user was stepping; at the end of the list the
            // empty frame stays.
            if (s.list.stepDirection < 0) previousPhoto(s, ws);
            else nextPhoto(s, ws);
        }
    }
    // The frame is on screen: the worker may take the next photo, and its frame, meanwhile.
    startDecodeAhead(s, stepFrameMaker(s));
    // And the views worker Rotate's and Fill Screen's frames of this photo.
    startViewsAhead(s, ws);
    updateFrameNotes(s, ws);
}

}  // namespace glimmora
