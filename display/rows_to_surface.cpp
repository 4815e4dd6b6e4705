#include "display/rows_to_surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <libyuv/convert_argb.h>

namespace glimmora {
namespace {

void convert16(const std::uint8_t* in, std::uint32_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        unsigned v = unsigned(in[2 * x]) | (unsigned(in[2 * x + 1]) << 8);
        unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Five bits widened to eight with the top bits repeated, so 31 becomes 255.
        r = (r << 3) | (r >> 2);
        g = (g << 3) | (g >> 2);
        b = (b << 3) | (b >> 2);
        out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

void convert32(const std::uint8_t* in, std::uint32_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        out[x] = 0xFF000000u | std::uint32_t(in[4 * x]) | (std::uint32_t(in[4 * x + 1]) << 8) |
                 (std::uint32_t(in[4 * x + 2]) << 16);
    }
}

// Bytes of one stored row: whole 32-bit words. 0 for widths no row can have.
std::int64_t storedRowLength(std::int64_t width, int bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    return (width * bitCount + 31) / 32 * 4;
}

}  // namespace

bool convertRowsToSurface(Surface& target, std::span<const std::uint8_t> rows, const BitmapInfoHeader& header) {
    const int bits = header.biBitCount;
    if (!target || rows.empty() || header.biCompression != 0) return false;
    if (bits != 16 && bits != 24 && bits != 32) return false;
    const std::int64_t imageWidth = header.biWidth;
    const std::int64_t imageRows = std::abs(std::int64_t(header.biHeight));
    const std::int64_t rowLength = storedRowLength(imageWidth, bits);
    if (rowLength <= 0 || imageRows == 0) return false;

    const bool bottomFirst = header.biHeight > 0;
    const int width = int(std::min<std::int64_t>(imageWidth, target.width));
    const std::int64_t storedRows = std::min<std::int64_t>(imageRows, std::int64_t(rows.size()) / rowLength);
    // Image row y is stored at index y (top first) or imageRows - 1 - y (bottom first); only the
    // rows whose index lies inside the bytes are drawn.
    std::int64_t firstY = bottomFirst ? imageRows - storedRows : 0;
    std::int64_t endY = std::min<std::int64_t>(bottomFirst ? imageRows : storedRows, target.height);
    if (firstY >= endY) return true;
    auto storedRow = [&](std::int64_t y) {
        std::int64_t index = bottomFirst ? imageRows - 1 - y : y;
        return rows.data() + index * rowLength;
    };

    const int count = int(endY - firstY);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(target.row(int(firstY)));
    const int outStride = int(target.strideBytes());
    if (bits == 24 && rowLength <= INT32_MAX) {
        // libyuv's RGB24 is B, G, R in memory and its ARGB is B, G, R, A: the surface's word.
        // A negative stride walks rows stored bottom first.
        const std::uint8_t* first = storedRow(firstY);
        int stride = int(bottomFirst ? -rowLength : rowLength);
        libyuv::RGB24ToARGB(first, stride, out, outStride, width, count);
        return true;
    }
    for (std::int64_t y = firstY; y < endY; ++y) {
        std::uint32_t* line = target.row(int(y));
        if (bits == 16) convert16(storedRow(y), line, width);
        else if (bits == 32) convert32(storedRow(y), line, width);
        else libyuv::RGB24ToARGB(storedRow(y), 0, reinterpret_cast<std::uint8_t*>(line), 0, width, 1);
    }
    return true;
}

}  // namespace glimmora
