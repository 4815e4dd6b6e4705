#include "display/frame_shift.h"

#include <algorithm>
#include <cstring>

#include "display/frame_ahead.h"

namespace glimmora {
namespace {

Rect intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool isEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

Rect shiftShownFrame(ViewerState& s) {
    Window& w = s.window;
    const Rect screen{0, 0, w.clientWidth(), w.clientHeight()};
    if (!w.windowShowsKeyed || w.windowShowsRows != s.shownRowsNumber || s.view.zoom.active() || !w.windowSurface ||
        w.windowSurface.width != screen.right || w.windowSurface.height != screen.bottom)
        return screen;
    FrameKey now = currentFrameKey(s), shown = w.windowShowsKey;
    now.scrollX = now.scrollY = shown.scrollX = shown.scrollY = 0;
    if (!(now == shown)) return screen;
    const Placement& p = s.view.placement;
    const Rect dest{p.destLeft, p.destTop, p.destRight, p.destBottom}, before = w.windowShowsDest;
    const int dx = dest.left - before.left, dy = dest.top - before.top;
    if (dest.right - dest.left != before.right - before.left || dest.bottom - dest.top != before.bottom - before.top ||
        (dx != 0) == (dy != 0))
        return screen;

    // What of the photo is in view now, and the part of it that was in view before, moved.
    const Rect visible = intersect(dest, screen);
    const Rect shownBefore = intersect(before, screen);
    const Rect kept = intersect(visible, Rect{shownBefore.left + dx, shownBefore.top + dy, shownBefore.right + dx,
                                              shownBefore.bottom + dy});
    if (isEmpty(visible) || isEmpty(kept)) return screen;
    Surface& surface = w.windowSurface;
    const std::size_t width = std::size_t(kept.right - kept.left) * 4;
    // Rows moved down are moved from the last, so that none is overwritten before it is read.
    const bool downward = dy > 0;
    for (int i = 0; i < kept.bottom - kept.top; ++i) {
        const int y = downward ? kept.bottom - 1 - i : kept.top + i;
        std::memmove(surface.row(y) + kept.left, surface.row(y - dy) + kept.left - dx, width);
    }
    // The band of the visible part the move did not fill.
    Rect band = visible;
    if (dy > 0) band.bottom = kept.top;
    else if (dy < 0) band.top = kept.bottom;
    else if (dx > 0) band.right = kept.left;
    else band.left = kept.right;
    return band;
}

}  // namespace glimmora
