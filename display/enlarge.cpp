#include "display/enlarge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace glimmora {
namespace {

// The source pixel under target position `offset` of a rectangle `length` long: whole blocks,
// the product taken in 64 bits.
int sourceIndex(std::int64_t offset, int sourceLength, int length) {
    return int(offset * sourceLength / length);
}

// B, G, R as a surface's pixel; a fourth byte, where the source has one, is no colour.
std::uint32_t pixelAt(const std::uint8_t* p) {
    return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]);
}

}  // namespace

void enlargeWholePixels(const StretchSource& source, Surface& target, int left, int top, int right, int bottom) {
    if (!target || !source.firstRow || source.width <= 0 || source.height <= 0 || right <= left || bottom <= top) return;
    const int x0 = std::max(left, 0), x1 = std::min(right, target.width);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, target.height);
    if (x0 >= x1 || y0 >= y1) return;

    // Each visible column's source byte offset, once; a row is then one lookup a pixel, and rows
    // that show the same source row are copies of the first.
    std::vector<std::size_t> column(std::size_t(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        const int sx = sourceIndex(x - left, source.width, right - left);
        column[std::size_t(x - x0)] = std::size_t(source.mirrored ? source.width - 1 - sx : sx) * std::size_t(source.pixelBytes);
    }
    int previous = -1;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* out = target.row(y) + x0;
        const int sy = sourceIndex(y - top, source.height, bottom - top);
        if (sy == previous) {
            std::memcpy(out, target.row(y - 1) + x0, std::size_t(x1 - x0) * 4);
            continue;
        }
        previous = sy;
        const std::uint8_t* row = source.firstRow + std::ptrdiff_t(sy) * source.rowStride;
        for (std::size_t i = 0; i < column.size(); ++i) out[i] = pixelAt(row + column[i]);
    }
}

}  // namespace glimmora
