#include "controls/keys.h"

namespace glimmora {

// The layout raises a stop flag when a pan step reaches an edge. The flag guards its own key, and
// only the opposite key, pressed while the axis' offset is exactly 0, lowers both flags of that
// axis; the offsets move by whole steps, so panning back always passes through 0.
void panPhoto(ViewerState& s, WindowSystem& ws, std::uint32_t arrowKey) {
    bool vertical = arrowKey == Key::Up || arrowKey == Key::Down;
    int& offset = vertical ? s.scrollY : s.scrollX;
    int& guard = arrowKey == Key::Up ? s.stopUp
               : arrowKey == Key::Down ? s.stopDown
               : arrowKey == Key::Left ? s.stopLeft
                                     : s.stopRight;
    if (guard) return;

    if (offset == 0) {
        (vertical ? s.stopUp : s.stopLeft) = 0;
        (vertical ? s.stopDown : s.stopRight) = 0;
    }
    // Up and Left bring more of the top and left part into view.
    offset += (arrowKey == Key::Up || arrowKey == Key::Left) ? panStep : -panStep;

    s.reloadPending = 1;
    s.rotated = 0;
    ws.invalidate(s.mainWindow);
}

}  // namespace glimmora
