#include "display/frame_stream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <utility>

#include "decode/decode_ahead.h"
#include "display/frame.h"
#include "display/frame_ahead.h"
#include "display/stretch.h"

namespace glimmora {
namespace {

// At most this many screen rows a call: the job waits for the band under way before its rows go.
constexpr int kBandRows = 64;

bool streamsView(const ViewerState& s) {
    return !s.view.zoom.active() && !s.view.rotated && s.view.quarterTurns == 0 && s.window.clientWidth() > 0 &&
           s.window.clientHeight() > 0;
}

// The view as it is now, without the colour transform, which the job resolves after the decode.
FrameKey streamKey(const ViewerState& s) {
    FrameKey key = currentFrameKey(s);
    key.transform.reset();
    return key;
}

// How many photo rows, from the top, the screen rows of the photo above `bottom` read at most: the
// rows their areas cover, and the one past them that an enlargement blends in.
int rowsRead(const Rect& dest, int photoHeight, int bottom) {
    const std::int64_t destHeight = std::int64_t(dest.bottom) - dest.top;
    const std::int64_t through = std::int64_t(bottom) - dest.top;
    const std::int64_t rows = (through * photoHeight + destHeight - 1) / destHeight + 1;
    return int(std::min<std::int64_t>(rows, photoHeight));
}

}  // namespace

bool streamFrame(ViewerState& s) {
    if (!streamsView(s)) return false;
    RowsStream& r = s.ahead.stream;
    const std::lock_guard<std::mutex> hold(r.lock);
    if (!r.rows) return false;
    const FrameKey key = streamKey(s);
    if (!r.frame || r.streamedNumber != r.number || r.streamedRows != r.rows || !(r.key == key)) {
        // Another photo's rows, or another view: the frame starts afresh.
        const Placement p = placementFor(key, r.width, r.height);
        r.dest = Rect{p.destLeft, p.destTop, p.destRight, p.destBottom};
        if (r.dest.right <= r.dest.left || r.dest.bottom <= r.dest.top) return false;
        if (!r.frame || r.frame.width != key.clientWidth || r.frame.height != key.clientHeight)
            r.frame = makeSurface(key.clientWidth, key.clientHeight);
        if (!r.frame) return false;
        r.streamedNumber = r.number;
        r.streamedRows = r.rows;
        r.key = key;
        r.madeTo = std::max(r.dest.top, 0);
    }
    const int done = r.rowsDone.load(std::memory_order_acquire);
    const int end = std::min({r.dest.bottom, r.frame.height, r.madeTo + kBandRows});
    int bottom = r.madeTo;
    while (bottom < end && rowsRead(r.dest, r.height, bottom + 1) <= done) ++bottom;
    if (bottom == r.madeTo) return false;
    const StretchSource source{r.rows, std::ptrdiff_t(r.rowLength), r.width, r.height, 3, false};
    // One thread: the decode is on the other core.
    stretchAreaAverage(source, r.frame, r.dest.left, r.dest.top, r.dest.right, r.dest.bottom, bestStretchKernel(), {}, 1,
                       Rect{INT_MIN, r.madeTo, INT_MAX, bottom});
    r.madeTo = bottom;
    return true;
}

void finishStreamedFrame(ViewerState& s) {
    // Only the window's own fields: a job for another photo may be publishing meanwhile.
    RowsStream& r = s.ahead.stream;
    Surface frame = std::move(r.frame);
    r.frame.release();
    const std::uint64_t number = std::exchange(r.streamedNumber, 0);
    const std::uint8_t* rows = std::exchange(r.streamedRows, nullptr);
    DecodedPhoto& photo = s.shown;
    FrameKey key = currentFrameKey(s);
    FrameKey plain = key;
    plain.transform.reset();
    StretchSource source;
    const Placement p = placementFor(key, photo.width, photo.height);
    const Rect dest{p.destLeft, p.destTop, p.destRight, p.destBottom};
    // Only for the rows it was stretched from, whole, and the view it was stretched for; a frame
    // the job made already stands.
    const bool ours = frame && number != 0 && photo.hasWholeDecode() && photo.streamNumber == number &&
                      streamsView(s) && plain == r.key && dest == r.dest && !(photo.frame && photo.frame.key == key) &&
                      rowsAsStretchSource(photo, false, source) && source.firstRow == rows && source.pixelBytes == 3 &&
                      frame.width == key.clientWidth && frame.height == key.clientHeight;
    if (!ours) {
        keepSpareFrame(s.window, std::move(frame));
        return;
    }
    // The rows above madeTo are in the frame already; the rest as the window would compose it.
    photo.frame = composeFrameAhead(source, photo.width, photo.height, std::move(key), std::move(frame), nullptr,
                                    frameThreads(), r.madeTo);
}

}  // namespace glimmora
