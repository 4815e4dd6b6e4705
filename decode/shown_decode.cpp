#include "decode/shown_decode.h"

#include <utility>

#include "decode/decode_ahead.h"
#include "decode/photo_decode.h"

namespace glimmora {

const char* const kDecodingText = "Decoding...";

namespace {

// Until the decode ends nothing acts on the previous photo: its rows go (their pages lent to the
// decode when it can use them), and Tintor, Rotate's turn and the caption find no photo shown.
void showNoPhotoYet(ViewerState& s) {
    s.shown.pixels.release();
    s.shown.turnedCopy.release();
    s.shown.wholeDecode = false;
    s.shown.notShown = kDecodingText;
    s.captionText[0] = '\0';
}

void nameCurrentPhoto(ViewerState& s) {
    ShownDecode& d = s.decoding;
    d.name.assign(s.list.currentName());
    d.listGeneration = s.list.generation;
}

}  // namespace

void startShownDecode(ViewerState& s, WindowSystem& ws, DecodeLeft left) {
    ShownDecode& d = s.decoding;
    nameCurrentPhoto(s);
    d.active = true;
    d.awaitingAhead = false;
    d.cancel.store(false);
    d.progress.store(-1.0f);
    d.budget = left.budget;
    d.spare = std::move(left.spare);
    d.photo = std::move(s.shown);
    s.shown = DecodedPhoto{};
    showNoPhotoYet(s);
    const WindowHandle window = s.window.handle;
    d.worker.post([&d, &ws, window] {
        LoadResult result = decodePhoto(d.photo, d.budget, std::move(d.spare), &d.cancel, &d.progress);
        d.outcome = result.outcome;
        d.failure = std::move(result.failure);
        d.partial = std::move(result.partial);
        ws.postWake(window);
    });
}

bool shownDecodeEnded(ViewerState& s, int milliseconds) { return s.decoding.worker.waitFor(milliseconds); }

LoadResult takeShownDecode(ViewerState& s) {
    ShownDecode& d = s.decoding;
    d.worker.wait();
    d.active = false;
    s.shown = std::move(d.photo);
    d.photo = DecodedPhoto{};
    d.spare.release();
    return {d.outcome, std::exchange(d.failure, {}), std::exchange(d.partial, {})};
}

bool decodingCurrentPhoto(const ViewerState& s) {
    const ShownDecode& d = s.decoding;
    if (!d.active && !d.awaitingAhead) return false;
    return d.listGeneration == s.list.generation && s.list.holds(s.list.currentIndex) &&
           d.name == s.list.currentName();
}

bool aheadOfCurrentEnded(ViewerState& s, WindowSystem& ws, int milliseconds) {
    s.decoding.awaitingAhead = false;
    if (!aheadIsOfCurrentPhoto(s) || s.ahead.worker.waitFor(milliseconds)) return true;
    // The job wakes no one unless asked here. Asked under the worker's own lock, either the job
    // ends after this and wakes the window, or it has ended just now and is taken at once.
    const WindowHandle window = s.window.handle;
    if (!s.ahead.worker.callWhenIdle([&ws, window] { ws.postWake(window); })) return true;
    nameCurrentPhoto(s);
    s.decoding.awaitingAhead = true;
    showNoPhotoYet(s);
    return false;
}

void dropShownDecode(ViewerState& s) {
    ShownDecode& d = s.decoding;
    // Nobody waits for the photo ahead now: its job's end wakes no one.
    if (d.awaitingAhead) s.ahead.worker.callWhenIdle({});
    d.awaitingAhead = false;
    if (!d.active) return;
    d.cancel.store(true);
    d.worker.wait();
    d.active = false;
    d.photo = DecodedPhoto{};
    d.spare.release();
    d.failure.clear();
    d.partial.clear();
    d.cancel.store(false);
}

}  // namespace glimmora
