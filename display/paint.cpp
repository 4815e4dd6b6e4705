#include "display/paint.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "decode/decode_ahead.h"
#include "decode/dib_rows.h"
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
    // A photo's own decode is turned where it lies; any other photo's turned rows are a copy.
    const PageBuffer& rows = s.rotated && !s.pixelsTurned ? s.rotatedPixels : s.pixels;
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
// which saves a screen-sized surface a good part of the stretch's time), a fresh one otherwise.
Surface reuseOrMake(Surface spare, int width, int height, bool& reused) {
    reused = spare && spare.width == width && spare.height == height;
    if (reused) return spare;
    spare.release();
    return makeSurface(width, height);
}

// The source rows as the stretch reads them in place: whole 24- or 32-bit rows, every one of
// them there, of the photo's own size. Other forms are read through the converted surface.
bool rowsAsStretchSource(const ViewerState& s, StretchSource& source) {
    const std::span<const std::uint8_t> rows = sourceRows(s);
    const BitmapInfoHeader& h = s.bitmapInfo.header;
    const int bits = h.biBitCount;
    if (rows.empty() || h.biCompression != 0 || (bits != 24 && bits != 32)) return false;
    const std::int64_t width = h.biWidth, height = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    if (width <= 0 || width != s.imageWidth || height != s.imageHeight) return false;
    const std::int64_t rowLength = std::int64_t(dibRowLength(std::uint64_t(width), std::uint64_t(bits)));
    if (std::int64_t(rows.size()) / rowLength < height) return false;
    const bool bottomFirst = h.biHeight > 0;
    source = {rows.data() + (bottomFirst ? (height - 1) * rowLength : 0),
              std::ptrdiff_t(bottomFirst ? -rowLength : rowLength), int(width), int(height), bits / 8};
    return true;
}

// The photo at 100% in its photo-sized surface: every row converted (rows that are absent give
// black, and so does the whole surface when no photo is loaded). False when no rows were drawn.
bool makeFullImageSurface(ViewerState& s, Surface spare) {
    bool reused = false;
    s.fullImageSurface = reuseOrMake(std::move(spare), s.imageWidth, s.imageHeight, reused);
    s.fullImagePending = 0;
    if (!s.fullImageSurface) return false;
    RowConversion conversion;
    if (prepareRowConversion(s.fullImageSurface, sourceRows(s), s.bitmapInfo.header, conversion)) {
        convertRows(s.fullImageSurface, conversion, 0, s.fullImageSurface.height);
        return true;
    }
    if (reused) std::memset(s.fullImageSurface.buffer.data(), 0, s.fullImageSurface.buffer.size());
    return false;
}

// Makes frameSurface (taking the spare's pages when its size is the same), lays the photo out,
// stretches it onto windowSurface, fills the borders and captures the result into frameSurface.
// The stretch reads the photo's rows in place where it can; the photo-sized surface of the
// full-size view is then made only when that view first asks for it (fullImagePending), which
// spares every load the first touch of four bytes a pixel.
void composeFrame(ViewerState& s, Surface spareFrame) {
    // A new frame starts from what the window shows: where nothing is drawn, that stays.
    fitWindowSurface(s);
    bool frameReused = false;
    s.frameSurface = reuseOrMake(std::move(spareFrame), s.clientWidth(), s.clientHeight(), frameReused);

    applyViewLayout(s);
    StretchSource source;
    bool drawn = rowsAsStretchSource(s, source);
    if (drawn) {
        s.fullImagePending = 1;
    } else {
        drawn = makeFullImageSurface(s, {});
        source = surfaceSource(s.fullImageSurface);
    }
    if (drawn)
        stretchAreaAverage(source, s.windowSurface, s.destLeft, s.destTop, s.destRight, s.destBottom, bestStretchKernel());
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
        if (s.fullImagePending) makeFullImageSurface(s, {});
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
        // The reload gives up the previous frame's surfaces and turned copy; a same-sized frame
        // and turned copy take their pages. The turned copy is worth keeping only for a photo
        // shown turned.
        Surface spareFrame = std::move(s.frameSurface);
        if (!spareFrame) {
            // The first frame: its two screen-sized surfaces are made and their pages touched now,
            // while the photo decoded at start may still be on its way.
            fitWindowSurface(s);
            spareFrame = makeSurface(s.clientWidth(), s.clientHeight());
            if (spareFrame) std::memset(spareFrame.buffer.data(), 0, spareFrame.buffer.size());
        }
        PageBuffer spareTurned;
        if (s.rotated) spareTurned = std::move(s.rotatedPixels);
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
        if (s.pixelsFromFileBytes) {
            // The photo's own decode, kept for the next reload: turned (or back) where it lies,
            // in one pass with no second buffer.
            if ((s.rotated != 0) != (s.pixelsTurned != 0) && turnPixelsInPlace(s)) s.pixelsTurned ^= 1;
        } else if (s.rotated) {
            makeTurnedCopy(s, std::move(spareTurned));
        }
        composeFrame(s, std::move(spareFrame));
    }
    presentFrame(s, ws);
    // The frame is on screen: the worker may take the next photo meanwhile.
    startDecodeAhead(s);
    if (s.showMenuHint) {
        // Cleared first: a repaint while the box is open shows no second hint.
        s.showMenuHint = 0;
        ws.messageBox(s.mainWindow, kMenuHintText, kMenuHintTitle);
    }
}

}  // namespace glimmora
