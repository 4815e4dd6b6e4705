#include "display/full_size_view.h"

#include <cstdint>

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
    const int cw = s.clientWidth(), ch = s.clientHeight();
    // The height is compared with the bottom of the photo as laid out, not with the screen.
    if (s.imageWidth <= cw && s.imageHeight <= s.destBottom) return;
    if (cw <= 0 || ch <= 0) return;  // no screen to map the pointer from yet
    s.fullViewX = viewOrigin(x, s.imageWidth, cw);
    s.fullViewY = viewOrigin(y, s.imageHeight, ch);
    s.fullSizeView = 1;
    ws.invalidate(s.mainWindow);
}

void endFullSizeView(ViewerState& s, WindowSystem& ws) {
    s.fullSizeView = 0;
    ws.invalidate(s.mainWindow);
}

}  // namespace glimmora
