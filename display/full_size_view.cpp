#include "display/full_size_view.h"

#include <cstdint>

#include "display/layout.h"

namespace glimmora {
namespace {

// The origin on one axis: the pointer mapped proportionally onto the photo, brought to the screen
// centre. The two bounds sit on different paths, so a photo narrower than the screen starts at 0
// or at its (negative) far bound, never in between.
int viewOrigin(int pointer, int photoSize, int screenSize) {
    int mapped = int(std::int64_t(pointer) * photoSize / screenSize);
    int halfScreen = screenSize / 2;
    if (mapped <= halfScreen) return 0;
    int origin = mapped - halfScreen;
    return origin > photoSize - screenSize ? photoSize - screenSize : origin;
}

}  // namespace

void startFullSizeView(ViewerState& s, WindowSystem& ws, int x, int y) {
    const int cw = s.window.clientWidth(), ch = s.window.clientHeight();
    const int width = shownPhotoWidth(s), height = shownPhotoHeight(s);
    // The height is compared with the bottom of the photo as laid out, not with the screen.
    if (width <= cw && height <= s.view.placement.destBottom) return;
    if (cw <= 0 || ch <= 0) return;  // no screen to map the pointer from yet
    s.view.fullViewX = viewOrigin(x, width, cw);
    s.view.fullViewY = viewOrigin(y, height, ch);
    s.view.fullSizeView = true;
    ws.invalidate(s.window.handle);
}

void endFullSizeView(ViewerState& s, WindowSystem& ws) {
    s.view.fullSizeView = false;
    ws.invalidate(s.window.handle);
}

}  // namespace glimmora
