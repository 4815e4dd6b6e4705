/*
 * Keeps the zoomed photo's rectangle as the user steps in and out around a point or drags it. The
 * state lives in `s.view.zoom`: the first step records the placed size as the base, and later
 * sizes are computed from that base and the step count, so rounding does not build up. Both
 * stepping and dragging pass the new corner through `keptOnScreen`. The bool results tell the
 * caller whether the view changed.
 */
#include "display/zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/layout.h"

namespace glimmora {

// The cap is applied while still in double, so a large power cannot overflow the int. With a
// factor of 1.5, base 800 and two steps give 1800.
int zoomedLength(int base, int photo, int steps) {
    const double length = std::round(base * std::pow(kZoomStepFactor, steps));
    const double most = double(photo) * kMaxZoomPerPixel;
    return int(std::min(length, most));
}

// The last step may be a short one: base 100 and photo 100 cap at 800, step 5 gives 759, and step
// 6 is cut from 1139 to 800.
int maxZoomSteps(int baseWidth, int photoWidth) {
    int steps = 0;
    // 8 times a photo 1 pixel wide on a 32767-pixel screen is reached within 40 steps of 1.5.
    while (steps < 64 && zoomedLength(baseWidth, photoWidth, steps) < std::int64_t(photoWidth) * kMaxZoomPerPixel) ++steps;
    return steps;
}

// A length that fits is centred whatever the origin; a longer one leaves no gap at either edge.
// Size 1800 on screen 1000 allows origins from -800 to 0.
int keptOnScreen(int origin, int size, int screen) {
    if (size <= screen) return (screen - size) / 2;
    return std::clamp(origin, screen - size, 0);
}

Rect zoomedRect(const Rect& from, int newWidth, int newHeight, int x, int y, int clientWidth, int clientHeight) {
    // The photo point under (x, y) as a fraction of the rectangle, placed under (x, y) again.
    auto along = [](int pointer, int start, int end, int length) {
        const int old = end - start;
        if (old <= 0) return start;
        // Pointer 300 on a span from 100 to 500 is halfway; at length 600 the start becomes 300 -
        // 300 = 0.
        return pointer - int(std::llround(double(pointer - start) * length / old));
    };
    const int left = keptOnScreen(along(x, from.left, from.right, newWidth), newWidth, clientWidth);
    const int top = keptOnScreen(along(y, from.top, from.bottom, newHeight), newHeight, clientHeight);
    return Rect{left, top, left + newWidth, top + newHeight};
}

bool stepZoom(ViewerState& s, int steps, int x, int y) {
    Zoom& zoom = s.view.zoom;
    const int photoWidth = shownPhotoWidth(s), photoHeight = shownPhotoHeight(s);
    if (photoWidth <= 0 || photoHeight <= 0 || s.window.clientWidth() <= 0) return false;
    Rect from;
    if (zoom.active()) {
        from = Rect{zoom.left, zoom.top, zoom.left + zoom.width, zoom.top + zoom.height};
    } else {
        const Placement& p = s.view.placement;
        from = Rect{p.destLeft, p.destTop, p.destRight, p.destBottom};
        zoom.baseWidth = from.right - from.left;
        zoom.baseHeight = from.bottom - from.top;
        if (zoom.baseWidth <= 0 || zoom.baseHeight <= 0) return false;
    }
    const int wanted = std::clamp(zoom.steps + steps, 0, maxZoomSteps(zoom.baseWidth, photoWidth));
    if (wanted == zoom.steps) return false;
    if (wanted == 0) {
        // Back at the placed size the state is cleared, so the next zoom takes its base from the
        // placement then in force.
        zoom = Zoom{};
        return true;
    }
    const int width = zoomedLength(zoom.baseWidth, photoWidth, wanted);
    const int height = zoomedLength(zoom.baseHeight, photoHeight, wanted);
    const Rect to = zoomedRect(from, width, height, x, y, s.window.clientWidth(), s.window.clientHeight());
    zoom.steps = wanted;
    zoom.left = to.left;
    zoom.top = to.top;
    zoom.width = width;
    zoom.height = height;
    return true;
}

bool moveZoomed(ViewerState& s, int dx, int dy) {
    Zoom& zoom = s.view.zoom;
    if (!zoom.active()) return false;
    const int left = keptOnScreen(zoom.left + dx, zoom.width, s.window.clientWidth());
    const int top = keptOnScreen(zoom.top + dy, zoom.height, s.window.clientHeight());
    if (left == zoom.left && top == zoom.top) return false;
    zoom.left = left;
    zoom.top = top;
    return true;
}

void startZoomDrag(ViewerState& s, int x, int y) {
    Zoom& zoom = s.view.zoom;
    if (!zoom.active()) return;
    zoom.dragging = true;
    zoom.dragX = x;
    zoom.dragY = y;
}

bool dragZoomed(ViewerState& s, int x, int y) {
    Zoom& zoom = s.view.zoom;
    if (!zoom.dragging) return false;
    const int dx = x - zoom.dragX, dy = y - zoom.dragY;
    // The anchor follows the pointer even when an edge stops the photo, so turning back moves it
    // at once.
    zoom.dragX = x;
    zoom.dragY = y;
    return moveZoomed(s, dx, dy);
}

void endZoomDrag(ViewerState& s) { s.view.zoom.dragging = false; }

}  // namespace glimmora
