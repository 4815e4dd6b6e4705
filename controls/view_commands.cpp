#include "controls/view_commands.h"

#include <string>

#include "controls/keys.h"
#include "display/zoom.h"
#include "photolist/navigation.h"

namespace glimmora {
namespace {

// A new look at the same photo: composed again at the next repaint.
void recompose(ViewerState& s, WindowSystem& ws) {
    s.reloadPending = true;
    ws.invalidate(s.window.handle);
}

// A turn starts again from the whole photo: a zoom into the photo as it stood means nothing once
// its sides have traded places.
void turnBy(ViewerState& s, WindowSystem& ws, int quarters) {
    s.view.quarterTurns = (s.view.quarterTurns + quarters + 4) % 4;
    s.view.zoom = Zoom{};
    recompose(s, ws);
}

void zoomBy(ViewerState& s, WindowSystem& ws, int steps) {
    const Window& w = s.window;
    const int x = w.pointerX >= 0 ? w.pointerX : w.clientWidth() / 2;
    const int y = w.pointerY >= 0 ? w.pointerY : w.clientHeight() / 2;
    if (stepZoom(s, steps, x, y)) recompose(s, ws);
}

// A tenth of the screen a press: the 20 pixels of Fill Screen's pan would cross a photo zoomed
// to 8 times in hundreds of presses.
constexpr int kZoomPanParts = 10;

}  // namespace

void turnClockwiseCommand(ViewerState& s, WindowSystem& ws) { turnBy(s, ws, 1); }
void turnBackCommand(ViewerState& s, WindowSystem& ws) { turnBy(s, ws, -1); }
void zoomInCommand(ViewerState& s, WindowSystem& ws) { zoomBy(s, ws, 1); }
void zoomOutCommand(ViewerState& s, WindowSystem& ws) { zoomBy(s, ws, -1); }

void zoomFitCommand(ViewerState& s, WindowSystem& ws) {
    if (!s.view.zoom.active()) return;
    s.view.zoom = Zoom{};
    recompose(s, ws);
}

void panOrStep(ViewerState& s, WindowSystem& ws, std::uint32_t arrowKey) {
    if (s.view.zoom.active()) {
        // Left and Up bring more of the left and top part into view, as in Fill Screen mode.
        const int dx = s.window.clientWidth() / kZoomPanParts, dy = s.window.clientHeight() / kZoomPanParts;
        const bool moved = arrowKey == Key::Left    ? moveZoomed(s, dx, 0)
                           : arrowKey == Key::Right ? moveZoomed(s, -dx, 0)
                           : arrowKey == Key::Up    ? moveZoomed(s, 0, dy)
                                                    : moveZoomed(s, 0, -dy);
        if (moved) recompose(s, ws);
        return;
    }
    if (s.view.fillScreen) {
        panPhoto(s, ws, arrowKey);
        return;
    }
    if (arrowKey == Key::Left || arrowKey == Key::Up) previousPhoto(s, ws);
    else nextPhoto(s, ws);
}

void copyPathCommand(ViewerState& s, WindowSystem& ws) {
    const std::string path = s.list.pathOf(s.list.currentIndex);
    if (!path.empty()) ws.copyPathToClipboard(s.window.handle, path);
}

}  // namespace glimmora
