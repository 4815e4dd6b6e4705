/*
 * Composes whole screen frames ahead of need and swaps them in when the view they were made for is
 * the one wanted. A FrameKey ties the steps together: stepFrameMaker fixes one, prepareFrame adds
 * the photo's colour transform and passes the rows to composeFrameAhead, and takeFrameMadeAhead
 * accepts the result only while key and photo rectangle still match. Frames are moved, not copied:
 * taking one empties the photo's slot and fills the window's, and keepFrameWithPhoto moves it back
 * before a reload. The view's placement must be up to date before a frame is taken, since it is
 * compared with the frame's own rectangle.
 */
#include "display/frame_ahead.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "colour/colour_transform.h"
#include "decode/dib_rows.h"
#include "display/blit.h"
#include "display/layout.h"

namespace glimmora {
namespace {

// The border pairs a layout sets, as its placement; what it does not set is not filled either.
Placement placementOf(const ViewLayout& l) {
    Placement p;
    p.destLeft = l.destLeft;
    p.destTop = l.destTop;
    p.destRight = l.destRight;
    p.destBottom = l.destBottom;
    p.leftBorder = l.leftBorder;
    p.rightBorder = l.rightBorder;
    p.topBorder = l.topBorder;
    p.bottomBorder = l.bottomBorder;
    return p;
}

// `area` of `from` copied into the same place of `to`; both have the same size.
void copyArea(Surface& to, const Surface& from, const Rect& area) {
    const int left = std::max(area.left, 0), right = std::min(area.right, to.width);
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, to.height);
    // Surfaces of different sizes copy nothing, silently, so a caller that needs the pixels has to
    // compare the sizes first.
    if (left >= right || top >= bottom || from.width != to.width || from.height != to.height) return;
    for (int y = top; y < bottom; ++y)
        std::memcpy(to.row(y) + left, from.row(y) + left, std::size_t(right - left) * 4);
}

}  // namespace

// Without a whole decode there are no upright pixels to read backwards, so the turned view then
// goes through shownRows instead.
bool readsTurned(const DecodedPhoto& photo, bool rotated) { return rotated && photo.hasWholeDecode(); }

bool rowsAsStretchSource(const DecodedPhoto& photo, bool rotated, StretchSource& source) {
    const bool turnedRead = readsTurned(photo, rotated);
    const std::span<const std::uint8_t> rows = (turnedRead ? photo.pixels : photo.shownRows(rotated)).bytes();
    const BitmapInfoHeader& h = photo.header;
    const int bits = h.biBitCount;
    if (rows.empty() || h.biCompression != 0 || (bits != 24 && bits != 32)) return false;
    // Widened before the sign is changed, as the lowest 32-bit height has no positive counterpart
    // in 32 bits.
    const std::int64_t width = h.biWidth, height = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    if (width <= 0 || width != photo.width || height != photo.height) return false;
    const std::int64_t rowLength = std::int64_t(dibRowLength(std::uint64_t(width), std::uint64_t(bits)));
    // Whole rows are counted by division, so a huge height cannot overflow a product: 100 bytes in
    // rows of 16 hold 6, and a height of 7 is refused.
    if (std::int64_t(rows.size()) / rowLength < height) return false;
    const bool bottomFirst = h.biHeight > 0;
    // Turned by a half: the rows from the last as shown, each from its last pixel.
    const bool lastFirst = bottomFirst != turnedRead;
    // With 3 rows of 16 bytes stored bottom first, the upright view starts at byte 32 and steps by
    // -16. Read turned, the same rows start at byte 0 and step by +16, because the picture's
    // bottom row is then shown first.
    source = {rows.data() + (lastFirst ? (height - 1) * rowLength : 0),
              std::ptrdiff_t(lastFirst ? -rowLength : rowLength), int(width), int(height), bits / 8, turnedRead};
    return true;
}

FrameKey currentFrameKey(const ViewerState& s) {
    return FrameKey{s.window.clientWidth(), s.window.clientHeight(), s.view.fillScreen, s.view.pan.scrollX,
                    s.view.pan.scrollY,     s.view.rotated,          s.view.quarterTurns, s.shown.colour.transform};
}

// The transform stays null here, because the photo stepped to has its own; prepareFrame fills it
// in.
FrameKey stepFrameKey(const ViewerState& s) {
    FrameKey key;
    key.clientWidth = s.window.clientWidth();
    key.clientHeight = s.window.clientHeight();
    key.fillScreen = s.view.fillScreen;
    return key;
}

bool isStepView(const FrameKey& k) { return k.scrollX == 0 && k.scrollY == 0 && !k.rotated && k.quarterTurns == 0; }

// Cuts the screen at each painted top and bottom, then walks each band from left to right and
// collects the gaps. On a 100 x 50 screen with the photo at 20,10 to 80,40 and no fills, the bands
// are 0-10, 10-40 and 40-50: the outer two are undrawn over the full width, the middle one from 0
// to 20 and from 80 to 100.
std::vector<Rect> undrawnRects(int cw, int ch, const Rect& dest, bool photoDrawn, const BorderFills& fills) {
    std::vector<Rect> painted;
    auto add = [&](const Rect& r) {
        const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, cw), std::min(r.bottom, ch)};
        if (c.left < c.right && c.top < c.bottom) painted.push_back(c);
    };
    if (photoDrawn) add(dest);
    for (int i = 0; i < fills.count; ++i) add(fills.rects[std::size_t(i)]);

    std::vector<int> edges{0, ch};
    for (const Rect& r : painted) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<Rect> undrawn;
    std::vector<std::pair<int, int>> spans;
    for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
        const int top = edges[b], bottom = edges[b + 1];
        if (top < 0 || bottom > ch || top >= bottom) continue;
        spans.clear();
        // Painted edges are all band edges, so a rectangle spans a band completely or misses it;
        // none covers it in part.
        for (const Rect& r : painted)
            if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
        std::sort(spans.begin(), spans.end());
        int x = 0;
        for (const auto& [left, right] : spans) {
            if (left > x) undrawn.push_back(Rect{x, top, left, bottom});
            // Spans may overlap or nest, so the covered edge must not move back to the end of a
            // shorter one.
            x = std::max(x, right);
        }
        if (x < cw) undrawn.push_back(Rect{x, top, cw, bottom});
    }
    return undrawn;
}

Placement placementFor(const FrameKey& key, int photoWidth, int photoHeight) {
    const LayoutInput in{key.clientWidth, key.clientHeight, photoWidth, photoHeight,
                         key.fillScreen,  key.scrollX,      key.scrollY};
    return placementOf(computeViewLayout(in));
}

PreparedFrame composeFrameAhead(const StretchSource& source, int photoWidth, int photoHeight, FrameKey key, Surface into,
                                const std::atomic<bool>* cancel, int threads, int stretchedTo) {
    PreparedFrame made;
    const Placement p = placementFor(key, photoWidth, photoHeight);
    Surface frame = into && into.width == key.clientWidth && into.height == key.clientHeight
                        ? std::move(into)
                        : makeSurface(key.clientWidth, key.clientHeight);
    if (!frame) return made;
    // The same steps, in the same order, as the window's thread's composition; in bands of rows
    // when it may be given up, each pixel made as in one pass.
    const ColourTransform* t = key.transform.get();
    if (!cancel) {
        stretchAreaAverage(source, frame, p.destLeft, p.destTop, p.destRight, p.destBottom, bestStretchKernel(), {},
                           threads, Rect{INT_MIN, stretchedTo, INT_MAX, INT_MAX});
        // Converts the full photo rectangle, including rows above `stretchedTo`: those arrive
        // stretched but not yet converted.
        if (t) transformSurfaceArea(*t, frame, p.destLeft, p.destTop, p.destRight, p.destBottom, threads);
    } else {
        constexpr int kBandRows = 64;
        for (int y = std::max(p.destTop, 0); y < std::min(p.destBottom, frame.height); y += kBandRows) {
            // Looked at before each band only, so a cancel raised during the last one still yields
            // the finished frame.
            if (cancel->load()) return made;
            const int bandBottom = std::min({y + kBandRows, p.destBottom, frame.height});
            // The whole destination is passed each time and only the clip moves, which keeps the
            // scale the same in each band. A photo from -30 to 200 on a 150-row screen is made as
            // 0-64, 64-128 and 128-150.
            stretchAreaAverage(source, frame, p.destLeft, p.destTop, p.destRight, p.destBottom, bestStretchKernel(), {},
                               1, Rect{INT_MIN, y, INT_MAX, bandBottom});
            if (t) transformSurfaceArea(*t, frame, p.destLeft, y, p.destRight, bandBottom);
        }
    }
    const BorderFills fills = borderFills(p);
    for (int i = 0; i < fills.count; ++i) fillRect(frame, fills.rects[std::size_t(i)], kBorderColour);
    made.dest = Rect{p.destLeft, p.destTop, p.destRight, p.destBottom};
    made.undrawn = undrawnRects(key.clientWidth, key.clientHeight, made.dest, true, fills);
    made.key = std::move(key);
    made.frame = std::move(frame);
    return made;
}

void prepareFrame(DecodedPhoto& photo, FrameKey key) {
    // Dropped first, so that an early return cannot leave a frame made for another view.
    photo.frame.release();
    StretchSource source;
    if (key.quarterTurns != 0 || !rowsAsStretchSource(photo, key.rotated, source)) return;
    key.transform = photo.colour.transform;
    photo.frame = composeFrameAhead(source, photo.width, photo.height, std::move(key), {}, nullptr);
}

std::function<void(DecodedPhoto&)> stepFrameMaker(const ViewerState& s) {
    // The key is captured by value and the state is not, so the worker never touches the viewer's
    // state. If the window changes size meanwhile, the key no longer matches and the frame is not
    // taken.
    return [key = stepFrameKey(s)](DecodedPhoto& photo) { prepareFrame(photo, key); };
}

bool takeFrameMadeAhead(ViewerState& s, PreparedFrame& kept) {
    Window& w = s.window;
    const Placement& p = s.view.placement;
    if (!kept || s.view.zoom.active() || !(kept.key == currentFrameKey(s)) ||
        !(kept.dest == Rect{p.destLeft, p.destTop, p.destRight, p.destBottom}))
        return false;
    // Checked before anything is changed, because copyArea would skip unequal surfaces and leave
    // the undrawn parts unfilled.
    if (kept.frame.width != w.windowSurface.width || kept.frame.height != w.windowSurface.height) return false;
    for (const Rect& r : kept.undrawn) copyArea(kept.frame, w.windowSurface, r);
    w.frameSurface = std::move(kept.frame);
    w.windowHoldsFrame = false;
    w.frameKeyed = true;
    w.frameKey = std::move(kept.key);
    w.frameDest = kept.dest;
    w.frameUndrawn = std::move(kept.undrawn);
    kept.release();
    return true;
}

bool takePreparedFrame(ViewerState& s) { return takeFrameMadeAhead(s, s.shown.frame); }

Surface keepFrameWithPhoto(ViewerState& s) {
    Window& w = s.window;
    Surface let;
    // A kept frame of the view now asked for (Fill Screen toggled back) stays in place.
    const bool keptWanted = s.shown.frame && s.shown.frame.key == currentFrameKey(s);
    if (w.frameSurface && w.frameKeyed && isStepView(w.frameKey) && s.shown.hasWholeDecode() && !keptWanted) {
        PreparedFrame& kept = s.shown.frame;
        // The photo's older frame is moved out before the screen's frame takes its place, so its
        // pages can be reused.
        let = std::move(kept.frame);
        kept.key = std::move(w.frameKey);
        kept.frame = std::move(w.frameSurface);
        kept.dest = w.frameDest;
        kept.undrawn = std::move(w.frameUndrawn);
    } else {
        let = std::move(w.frameSurface);
    }
    // Both branches have moved the surface away, so the key and undrawn parts must not go on
    // describing it.
    w.frameKeyed = false;
    w.frameKey = {};
    w.frameUndrawn.clear();
    return let;
}

}  // namespace glimmora
