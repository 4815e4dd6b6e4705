#include "display/paint.h"

#include <algorithm>

#include "decode/load_photo.h"

namespace glimmora {

// Until the photo is drawn, every repaint shows the border colour.
void paintMainWindow(ViewerState& s, WindowSystem& ws) {
    if (s.reloadPending && loadCurrentPhoto(s, ws) != LoadOutcome::NothingLoaded) return;
    int w = s.clientWidth(), h = s.clientHeight();
    if (s.windowSurface.width != w || s.windowSurface.height != h) s.windowSurface = makeSurface(w, h);
    if (!s.windowSurface) return;
    std::fill_n(s.windowSurface.row(0), std::size_t(w) * std::size_t(h), kBorderColour);
    ws.present(s.mainWindow, s.windowSurface);
}

}  // namespace glimmora
