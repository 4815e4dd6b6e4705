#include "display/blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/rows_to_surface.h"

namespace glimmora {

void fillRect(Surface& target, const Rect& area, std::uint32_t colour) {
    if (!target) return;
    int left = std::max(area.left, 0), right = std::min(area.right, target.width);
    int top = std::max(area.top, 0), bottom = std::min(area.bottom, target.height);
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) std::fill(target.row(y) + left, target.row(y) + right, colour);
}

namespace {

// The target columns (or rows) [first, last) whose source lies inside a source of sourceSize
// placed at -origin; 64-bit so that any origin is safe.
void overlap(int origin, int sourceSize, int targetSize, int& first, int& last) {
    std::int64_t lo = std::max<std::int64_t>(0, -std::int64_t(origin));
    std::int64_t hi = std::min<std::int64_t>(targetSize, std::int64_t(sourceSize) - origin);
    first = int(std::clamp<std::int64_t>(lo, 0, targetSize));
    last = int(std::clamp<std::int64_t>(hi, first, targetSize));
}

// Every target row: `outside` around columns [x0, x1) of rows [y0, y1), which `copyRow(out, y)`
// writes.
template <typename CopyRow>
void copyBlock(Surface& target, int x0, int x1, int y0, int y1, std::uint32_t outside, CopyRow copyRow) {
    if (x0 == x1) y0 = y1 = 0;  // nothing of the source is on any row
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* out = target.row(y);
        if (y < y0 || y >= y1) {
            std::fill(out, out + target.width, outside);
            continue;
        }
        std::fill(out, out + x0, outside);
        copyRow(out, y);
        std::fill(out + x1, out + target.width, outside);
    }
}

}  // namespace

void copyFrom(Surface& target, const Surface& source, int sourceX, int sourceY, std::uint32_t outside) {
    if (!target) return;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (source) {
        overlap(sourceX, source.width, target.width, x0, x1);
        overlap(sourceY, source.height, target.height, y0, y1);
    }
    copyBlock(target, x0, x1, y0, y1, outside, [&](std::uint32_t* out, int y) {
        std::memcpy(out + x0, source.row(y + sourceY) + (x0 + sourceX), std::size_t(x1 - x0) * 4);
    });
}

void copyFromRows(Surface& target, const StretchSource& source, int sourceX, int sourceY, std::uint32_t outside) {
    if (!target) return;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (source.firstRow && (source.pixelBytes == 3 || source.pixelBytes == 4)) {
        overlap(sourceX, source.width, target.width, x0, x1);
        overlap(sourceY, source.height, target.height, y0, y1);
    }
    const int count = x1 - x0;
    // A mirrored row holds photo column c at stored column width - 1 - c: the block's stored
    // columns start at the far end of the block, and the converted run is turned round.
    const std::int64_t firstColumn = source.mirrored ? std::int64_t(source.width) - (x1 + std::int64_t(sourceX))
                                                     : std::int64_t(x0) + sourceX;
    copyBlock(target, x0, x1, y0, y1, outside, [&](std::uint32_t* out, int y) {
        const std::uint8_t* in = source.firstRow + (std::int64_t(y) + sourceY) * source.rowStride + firstColumn * source.pixelBytes;
        convertRow(in, source.pixelBytes * 8, out + x0, count);
        if (source.mirrored) std::reverse(out + x0, out + x1);
    });
}

void copyKeeping(Surface& target, const Surface& source, std::uint32_t outside) {
    copyFrom(target, source, 0, 0, outside);
}

}  // namespace glimmora
