#include "display/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <thread>

#include "colour/colour_transform.h"
#include "decode/decode_ahead.h"
#include "display/blit.h"
#include "display/enlarge.h"
#include "display/frame_ahead.h"
#include "display/frame_shift.h"
#include "display/layout.h"
#include "display/quarter_turn.h"
#include "display/rows_to_surface.h"
#include "display/stretch.h"
#include "display/views_ahead.h"

namespace glimmora {
namespace {

// windowSurface matches the client area; a new size keeps what the window showed where the two
// overlap, and the rest shows the border colour.
void fitWindowSurface(Window& w) {
    const int width = w.clientWidth(), height = w.clientHeight();
    if (w.windowSurface && w.windowSurface.width == width && w.windowSurface.height == height) return;
    Surface resized = makeSurface(width, height);
    copyKeeping(resized, w.windowSurface, kBorderColour);
    w.windowSurface = std::move(resized);
    w.windowHoldsFrame = false;
}

std::span<const std::uint8_t> sourceRows(const ViewerState& s) {
    return readsTurned(s.shown, s.view.rotated) ? s.shown.pixels.bytes() : s.shown.shownRows(s.view.rotated).bytes();
}

// A surface of the given size: the spare when it has that size (its pages are already mapped,
// which saves a screen-sized surface a good part of the stretch's time), a fresh one otherwise.
Surface reuseOrMake(Surface spare, int width, int height, bool& reused) {
    reused = spare && spare.width == width && spare.height == height;
    if (reused) return spare;
    spare.release();
    return makeSurface(width, height);
}

// The photo at 100% in its photo-sized surface: every row converted (rows that are absent give
// black, and so does the whole surface when no photo is loaded). False when no rows were drawn.
bool makeFullImageSurface(ViewerState& s, Surface spare) {
    Window& w = s.window;
    bool reused = false;
    w.fullImageSurface = reuseOrMake(std::move(spare), s.shown.width, s.shown.height, reused);
    w.fullImagePending = false;
    if (!w.fullImageSurface) return false;
    RowConversion conversion;
    if (prepareRowConversion(w.fullImageSurface, sourceRows(s), s.shown.header, conversion)) {
        convertRows(w.fullImageSurface, conversion, 0, w.fullImageSurface.height);
        // Rows read turned: the surface's pixels in reverse order are the photo turned by a half.
        if (readsTurned(s.shown, s.view.rotated)) {
            auto* first = reinterpret_cast<std::uint32_t*>(w.fullImageSurface.buffer.data());
            std::reverse(first, first + std::size_t(w.fullImageSurface.width) * std::size_t(w.fullImageSurface.height));
        }
        return true;
    }
    if (reused) std::memset(w.fullImageSurface.buffer.data(), 0, w.fullImageSurface.buffer.size());
    return false;
}

// The photo-sized surface turned by the view's quarter turns: it then stands for the photo as
// shown, in the frame and in the full-size view. False when it could not be made.
bool makeTurnedFullImageSurface(ViewerState& s) {
    if (!makeFullImageSurface(s, {})) return false;
    Surface turned = turnSurface(s.window.fullImageSurface, s.view.quarterTurns);
    s.window.fullImageSurface = std::move(turned);
    return bool(s.window.fullImageSurface);
}

// The zoom's rectangle as the placement, and the border colour all around it on the screen.
void placeZoomed(ViewerState& s, BorderFills& fills) {
    const Zoom& z = s.view.zoom;
    Placement& p = s.view.placement;
    p.destLeft = z.left;
    p.destTop = z.top;
    p.destRight = z.left + z.width;
    p.destBottom = z.top + z.height;
    const int cw = s.window.clientWidth(), ch = s.window.clientHeight();
    fills.rects = {Rect{0, 0, p.destLeft, ch}, Rect{p.destRight, 0, cw, ch}, Rect{p.destLeft, 0, p.destRight, p.destTop},
                   Rect{p.destLeft, p.destBottom, p.destRight, ch}};
    fills.count = 4;
}

}  // namespace

// The user waits for the window's thread while it composes: the stretch and the colour conversion
// take the machine's cores, up to four (the worker's job ahead goes on beside them). Asked once:
// the system reads a file to answer.
int frameThreads() {
    static const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    return threads;
}

BorderFills borderFills(const Placement& p) {
    BorderFills fills;
    if (p.destLeft != 0) {
        fills.rects[fills.count++] = p.leftBorder;
        fills.rects[fills.count++] = p.rightBorder;
    }
    if (p.destTop != 0) {
        fills.rects[fills.count++] = p.topBorder;
        fills.rects[fills.count++] = p.bottomBorder;
    }
    return fills;
}

Surface prepareFirstFrame(Window& w) {
    fitWindowSurface(w);
    Surface frame = makeSurface(w.clientWidth(), w.clientHeight());
    if (frame) std::memset(frame.buffer.data(), 0, frame.buffer.size());
    return frame;
}

// The stretch reads the photo's rows in place where it can, and so does the full-size view
// (fullImagePending): no load touches four bytes a pixel of the whole photo for it.
void composeFrame(ViewerState& s, Surface spareFrame) {
    Window& w = s.window;
    // A new frame starts from what the window shows: where nothing is drawn, that stays.
    fitWindowSurface(w);
    BorderFills fills;
    if (s.view.zoom.active()) {
        placeZoomed(s, fills);
    } else {
        applyViewLayout(s);
        fills = borderFills(s.view.placement);
    }
    if (takePreparedFrame(s) || takeViewAhead(s)) {
        // Made ahead for this very view, from rows the full-size view reads as after any stretch.
        keepSpareFrame(w, std::move(spareFrame));
        w.fullImageSurface.release();
        w.fullImagePending = true;
        return;
    }
    const Placement& p = s.view.placement;
    StretchSource source;
    bool drawn = false;
    // Only what a pan step brought into view is stretched and converted; the rest is moved.
    Rect fresh = kNoClip;
    if (s.view.quarterTurns != 0) {
        drawn = makeTurnedFullImageSurface(s);
        source = surfaceSource(w.fullImageSurface);
    } else if (rowsAsStretchSource(s.shown, s.view.rotated, source)) {
        drawn = true;
        w.fullImageSurface.release();
        w.fullImagePending = true;
        fresh = shiftShownFrame(s);
    } else {
        drawn = makeFullImageSurface(s, {});
        source = surfaceSource(w.fullImageSurface);
    }
    // Past 100% each photo pixel is a block of whole screen pixels; up to it, the area average.
    const bool enlarged = s.view.zoom.active() && (p.destRight - p.destLeft > source.width || p.destBottom - p.destTop > source.height);
    if (drawn && enlarged)
        enlargeWholePixels(source, w.windowSurface, p.destLeft, p.destTop, p.destRight, p.destBottom);
    else if (drawn)
        stretchAreaAverage(source, w.windowSurface, p.destLeft, p.destTop, p.destRight, p.destBottom, bestStretchKernel(),
                           {}, frameThreads(), fresh);
    // The photo's colours into the screen's, over what was just drawn and nothing else: the
    // borders are the viewer's own grey, and the rest is the window's previous frame.
    if (drawn) {
        if (const ColourTransform* t = s.shown.colour.transform.get())
            transformSurfaceArea(*t, w.windowSurface, std::max(p.destLeft, fresh.left), std::max(p.destTop, fresh.top),
                                 std::min(p.destRight, fresh.right), std::min(p.destBottom, fresh.bottom), frameThreads());
    }
    for (int i = 0; i < fills.count; ++i) fillRect(w.windowSurface, fills.rects[std::size_t(i)], kBorderColour);

    bool frameReused = false;
    w.frameSurface = reuseOrMake(std::move(spareFrame), w.clientWidth(), w.clientHeight(), frameReused);
    w.frameKeyed = !s.view.zoom.active();
    w.frameKey = currentFrameKey(s);
    w.frameDest = Rect{p.destLeft, p.destTop, p.destRight, p.destBottom};
    w.frameUndrawn = undrawnRects(w.clientWidth(), w.clientHeight(), w.frameDest, drawn, fills);
    w.windowHoldsFrame = w.frameSurface && w.windowSurface;
    if (w.windowHoldsFrame)
        std::memcpy(w.frameSurface.buffer.data(), w.windowSurface.buffer.data(), w.frameSurface.buffer.size());
}

void composeEmptyFrame(ViewerState& s, Surface spareFrame) {
    Window& w = s.window;
    fitWindowSurface(w);
    bool frameReused = false;
    w.frameSurface = reuseOrMake(std::move(spareFrame), w.clientWidth(), w.clientHeight(), frameReused);
    w.frameKeyed = false;
    w.fullImageSurface.release();
    w.fullImagePending = false;
    fillRect(w.windowSurface, Rect{0, 0, w.clientWidth(), w.clientHeight()}, kBorderColour);
    w.windowHoldsFrame = w.frameSurface && w.windowSurface;
    if (w.windowHoldsFrame)
        std::memcpy(w.frameSurface.buffer.data(), w.windowSurface.buffer.data(), w.frameSurface.buffer.size());
}

void presentFrame(ViewerState& s, WindowSystem& ws) {
    Window& w = s.window;
    fitWindowSurface(w);
    if (s.view.fullSizeView) {
        w.windowShowsKeyed = false;
        w.windowHoldsFrame = false;
        // The photo at 100%; the strip is not drawn over it. Rows the stretch reads in place are
        // copied one screen at a time, as a pan step reads them: a photo-sized surface would cost
        // the first press four fresh bytes a pixel of the whole photo.
        StretchSource rows;
        int photoWidth = 0, photoHeight = 0;
        if (w.fullImagePending && rowsAsStretchSource(s.shown, s.view.rotated, rows)) {
            copyFromRows(w.windowSurface, rows, s.view.fullViewX, s.view.fullViewY, kBorderColour);
            photoWidth = rows.width;
            photoHeight = rows.height;
        } else {
            if (w.fullImagePending) makeFullImageSurface(s, {});
            if (w.fullImageSurface) {
                copyFrom(w.windowSurface, w.fullImageSurface, s.view.fullViewX, s.view.fullViewY, kBorderColour);
                photoWidth = w.fullImageSurface.width;
                photoHeight = w.fullImageSurface.height;
            }
        }
        // The copy holds the rows' own colours: what it put on the window is converted, each
        // time, and the border colour around a small photo is not.
        const ColourTransform* t = s.shown.colour.transform.get();
        if (t && photoWidth > 0)
            transformSurfaceArea(*t, w.windowSurface, -s.view.fullViewX, -s.view.fullViewY, photoWidth - s.view.fullViewX,
                                 photoHeight - s.view.fullViewY, frameThreads());
    } else {
        if (w.frameSurface && !w.windowHoldsFrame) copyFrom(w.windowSurface, w.frameSurface, 0, 0, kBorderColour);
        w.windowHoldsFrame = bool(w.frameSurface);
        w.windowShowsKeyed = w.frameSurface && w.frameKeyed;
        w.windowShowsKey = w.frameKey;
        w.windowShowsDest = w.frameDest;
        w.windowShowsRows = s.shownRowsNumber;
        if (w.strip.shown) {
            // The name, kStripGap spaces and the caption, every time, also when unchanged.
            const std::string_view name = s.list.currentName();
            const std::string_view caption(s.captionText.data(), ::strnlen(s.captionText.data(), s.captionText.size()));
            w.strip.text.assign(name);
            w.strip.text.append(std::size_t(kStripGap), ' ');
            w.strip.text.append(caption);
            ws.setWindowText(w.strip.window, w.strip.text);
        }
    }
    ws.present(w.handle, w.windowSurface);
}

void setFrameNote(ViewerState& s, WindowSystem& ws, const FrameNote& note) {
    if (note == s.window.note) return;
    s.window.note = note;
    ws.showNote(s.window.handle, note);
}

}  // namespace glimmora
