#include "display/blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace glimmora {

void fillRect(Surface& target, const Rect& area, std::uint32_t colour) {
    if (!target) return;
    int left = std::max(area.left, 0), right = std::min(area.right, target.width);
    int top = std::max(area.top, 0), bottom = std::min(area.bottom, target.height);
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) std::fill(target.row(y) + left, target.row(y) + right, colour);
}

void copyFrom(Surface& target, const Surface& source, int sourceX, int sourceY, std::uint32_t outside) {
    if (!target) return;
    // The target columns and rows whose source lies on the source surface; 64-bit so that any
    // origin is safe.
    auto overlap = [](int origin, int sourceSize, int targetSize, int& first, int& last) {
        std::int64_t lo = std::max<std::int64_t>(0, -std::int64_t(origin));
        std::int64_t hi = std::min<std::int64_t>(targetSize, std::int64_t(sourceSize) - origin);
        first = int(std::clamp<std::int64_t>(lo, 0, targetSize));
        last = int(std::clamp<std::int64_t>(hi, first, targetSize));
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (source) {
        overlap(sourceX, source.width, target.width, x0, x1);
        overlap(sourceY, source.height, target.height, y0, y1);
    }
    if (x0 == x1) y0 = y1 = 0;  // nothing of the source is on any row
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* out = target.row(y);
        if (y < y0 || y >= y1) {
            std::fill(out, out + target.width, outside);
            continue;
        }
        std::fill(out, out + x0, outside);
        std::memcpy(out + x0, source.row(y + sourceY) + (x0 + sourceX), std::size_t(x1 - x0) * 4);
        std::fill(out + x1, out + target.width, outside);
    }
}

void copyKeeping(Surface& target, const Surface& source, std::uint32_t outside) {
    copyFrom(target, source, 0, 0, outside);
}

}  // namespace glimmora
