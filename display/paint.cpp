#include "display/paint.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "decode/half_turn.h"
#include "decode/load_photo.h"
#include "display/blit.h"
#include "display/layout.h"
#include "display/rows_to_surface.h"
#include "display/stretch.h"

namespace glimmora {
namespace {

// windowSurface matches the client area; a new size keeps what the window showed where the two
// overlap, and the rest shows the border colour.
void fitWindowSurface(ViewerState& s) {
    const int w = s.clientWidth(), h = s.clientHeight();
    if (s.windowSurface && s.windowSurface.width == w && s.windowSurface.height == h) return;
    Surface resized = makeSurface(w, h);
    copyKeeping(resized, s.windowSurface, s.borderBrush);
    s.windowSurface = std::move(resized);
}

std::span<const std::uint8_t> sourceRows(const ViewerState& s) {
    const PageBuffer& rows = s.rotated ? s.rotatedPixels : s.pixels;
    return rows.bytes();
}

// A name slot read up to its terminator and never beyond the slot.
const char* currentName(const ViewerState& s, int& length) {
    length = 0;
    if (s.currentIndex < 0 || s.currentIndex >= s.photoCount || s.currentIndex >= kMaxPhotos) return "";
    const NameBuffer& name = s.photoNames[std::size_t(s.currentIndex)];
    length = int(strnlen(name.data(), name.size()));
    return name.data();
}

}  // namespace

BorderFills borderFills(const ViewerState& s) {
    BorderFills fills;
    if (s.destLeft != 0) {
        fills.rects[fills.count++] = s.leftBorder;
        fills.rects[fills.count++] = s.rightBorder;
    }
    if (s.destTop != 0) {
        fills.rects[fills.count++] = s.topBorder;
        fills.rects[fills.count++] = s.bottomBorder;
    }
    return fills;
}

void composeFrame(ViewerState& s) {
    // A new frame starts from what the window shows: where nothing is drawn, that stays.
    fitWindowSurface(s);
    s.frameSurface = makeSurface(s.clientWidth(), s.clientHeight());
    s.fullImageSurface = makeSurface(s.imageWidth, s.imageHeight);
    bool drawn = convertRowsToSurface(s.fullImageSurface, sourceRows(s), s.bitmapInfo.header);

    applyViewLayout(s);
    if (drawn) stretchAreaAverage(s.fullImageSurface, s.windowSurface, s.destLeft, s.destTop, s.destRight, s.destBottom);
    BorderFills fills = borderFills(s);
    for (int i = 0; i < fills.count; ++i) fillRect(s.windowSurface, fills.rects[std::size_t(i)], s.borderBrush);

    if (s.frameSurface && s.windowSurface)
        std::memcpy(s.frameSurface.buffer.data(), s.windowSurface.buffer.data(), s.frameSurface.buffer.size());
}

void presentFrame(ViewerState& s, WindowSystem& ws) {
    fitWindowSurface(s);
    if (s.fullSizeView) {
        // The photo at 100%; the strip is not drawn over it.
        if (s.fullImageSurface) copyFrom(s.windowSurface, s.fullImageSurface, s.fullViewX, s.fullViewY, s.borderBrush);
    } else {
        if (s.frameSurface) copyFrom(s.windowSurface, s.frameSurface, 0, 0, s.borderBrush);
        if (s.menuBarShown) {
            int nameLength = 0;
            const char* name = currentName(s, nameLength);
            int captionLength = int(strnlen(s.captionText.data(), s.captionText.size()));
            std::snprintf(s.titleText.data(), s.titleText.size(), "%.*s     %.*s", nameLength, name, captionLength,
                          s.captionText.data());
            ws.setWindowText(s.menuBarWindow, s.titleText.data());
        }
    }
    ws.present(s.mainWindow, s.windowSurface);
}

void paintMainWindow(ViewerState& s, WindowSystem& ws) {
    if (s.reloadPending) {
        switch (loadCurrentPhoto(s, ws)) {
        case LoadOutcome::Ending:   // the window is gone
        case LoadOutcome::Stopped:  // the window keeps what it shows; no hint
            return;
        case LoadOutcome::Loaded:
        case LoadOutcome::NothingLoaded:
            break;
        }
        if (s.rotated) makeTurnedCopy(s);
        composeFrame(s);
    }
    presentFrame(s, ws);
    if (s.showMenuHint) {
        // Cleared first: a repaint while the box is open shows no second hint.
        s.showMenuHint = 0;
        ws.messageBox(s.mainWindow, kMenuHintText, kMenuHintTitle);
    }
}

}  // namespace glimmora
