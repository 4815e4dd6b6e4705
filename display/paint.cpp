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

namespace {

// A surface of the given size: the spare when it has that size (its pages are already mapped,
// which saves a photo-sized surface about as much time as the stretch takes), a fresh one otherwise.
Surface reuseOrMake(Surface spare, int width, int height, bool& reused) {
    reused = spare && spare.width == width && spare.height == height;
    if (reused) return spare;
    spare.release();
    return makeSurface(width, height);
}

// Makes both surfaces (taking the spares' pages when their size is the same), converts the source
// rows into fullImageSurface, lays the photo out, stretches it onto windowSurface, fills the
// borders and captures the result into frameSurface.
void composeFrame(ViewerState& s, Surface spareFrame, Surface spareFull) {
    // A new frame starts from what the window shows: where nothing is drawn, that stays.
    fitWindowSurface(s);
    bool frameReused = false, fullReused = false;
    s.frameSurface = reuseOrMake(std::move(spareFrame), s.clientWidth(), s.clientHeight(), frameReused);
    s.fullImageSurface = reuseOrMake(std::move(spareFull), s.imageWidth, s.imageHeight, fullReused);
    RowConversion conversion;
    bool drawn = prepareRowConversion(s.fullImageSurface, sourceRows(s), s.bitmapInfo.header, conversion);
    if (!drawn && fullReused) std::memset(s.fullImageSurface.buffer.data(), 0, s.fullImageSurface.buffer.size());

    applyViewLayout(s);
    if (drawn) {
        // The stretch reads the photo's own rows when they are all there in a form it reads (fewer
        // bytes than the surface), each just after the conversion has brought it into the cache;
        // otherwise it reads the converted surface. Rows it does not need are converted afterwards.
        const int width = s.fullImageSurface.width, height = s.fullImageSurface.height;
        const bool fromRows = (conversion.bits == 24 || conversion.bits == 32) && conversion.firstY == 0 &&
                              conversion.endY == height && conversion.imageRows == height && conversion.width == width &&
                              s.bitmapInfo.header.biWidth == width;
        StretchSource source = surfaceSource(s.fullImageSurface);
        if (fromRows) {
            const std::int64_t firstIndex = conversion.bottomFirst ? conversion.imageRows - 1 : 0;
            source = {conversion.rows.data() + firstIndex * conversion.rowLength,
                      std::ptrdiff_t(conversion.bottomFirst ? -conversion.rowLength : conversion.rowLength), width, height,
                      conversion.bits / 8};
        }
        int converted = 0;
        stretchAreaAverage(source, s.windowSurface, s.destLeft, s.destTop, s.destRight, s.destBottom, bestStretchKernel(),
                           [&](int, int to) {
                               if (to <= converted) return;
                               convertRows(s.fullImageSurface, conversion, converted, to);
                               converted = to;
                           });
        convertRows(s.fullImageSurface, conversion, converted, height);
    }
    BorderFills fills = borderFills(s);
    for (int i = 0; i < fills.count; ++i) fillRect(s.windowSurface, fills.rects[std::size_t(i)], s.borderBrush);

    if (s.frameSurface && s.windowSurface)
        std::memcpy(s.frameSurface.buffer.data(), s.windowSurface.buffer.data(), s.frameSurface.buffer.size());
}

}  // namespace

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
        // The reload gives up the previous frame's surfaces; same-sized new ones take their pages.
        Surface spareFrame = std::move(s.frameSurface);
        Surface spareFull = std::move(s.fullImageSurface);
        s.frameSurface.release();
        s.fullImageSurface.release();
        switch (loadCurrentPhoto(s, ws)) {
        case LoadOutcome::Ending:   // the window is gone
        case LoadOutcome::Stopped:  // the window keeps what it shows; no hint
            return;
        case LoadOutcome::Loaded:
        case LoadOutcome::NothingLoaded:
            break;
        }
        if (s.rotated) makeTurnedCopy(s);
        composeFrame(s, std::move(spareFrame), std::move(spareFull));
    }
    presentFrame(s, ws);
    if (s.showMenuHint) {
        // Cleared first: a repaint while the box is open shows no second hint.
        s.showMenuHint = 0;
        ws.messageBox(s.mainWindow, kMenuHintText, kMenuHintTitle);
    }
}

}  // namespace glimmora
