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

bool prepareRowConversion(const Surface& target, std::span<const std::uint8_t> rows, const BitmapInfoHeader& header,
                          RowConversion& conversion) {
    conversion = RowConversion{};
    const int bits = header.biBitCount;
    if (!target || rows.empty() || header.biCompression != 0) return false;
    if (bits != 16 && bits != 24 && bits != 32) return false;
    const std::int64_t imageWidth = header.biWidth;
    const std::int64_t imageRows = std::abs(std::int64_t(header.biHeight));
    const std::int64_t rowLength = storedRowLength(imageWidth, bits);
    if (rowLength <= 0 || imageRows == 0) return false;

    conversion.rows = rows;
    conversion.bits = bits;
    conversion.rowLength = rowLength;
    conversion.imageRows = imageRows;
    conversion.bottomFirst = header.biHeight > 0;
    conversion.width = int(std::min<std::int64_t>(imageWidth, target.width));
    const std::int64_t storedRows = std::min<std::int64_t>(imageRows, std::int64_t(rows.size()) / rowLength);
    // Image row y is stored at index y (top first) or imageRows - 1 - y (bottom first); only the
    // rows whose index lies inside the bytes are drawn.
    conversion.firstY = conversion.bottomFirst ? imageRows - storedRows : 0;
    conversion.endY = std::min<std::int64_t>(conversion.bottomFirst ? imageRows : storedRows, target.height);
    conversion.drawable = true;
    return true;
}

void convertRows(Surface& target, const RowConversion& c, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, target.height);
    if (!c.drawable || from >= to) return;
    // What no row reaches is cleared, as a fresh surface would be: a reused one shows nothing old.
    const std::int64_t drawFrom = std::max<std::int64_t>(from, c.firstY), drawTo = std::min<std::int64_t>(to, c.endY);
    for (std::int64_t y = from; y < to; ++y) {
        if (y >= drawFrom && y < drawTo) {
            std::fill(target.row(int(y)) + c.width, target.row(int(y)) + target.width, 0u);
        } else {
            std::fill_n(target.row(int(y)), target.width, 0u);
        }
    }
    if (drawFrom >= drawTo) return;

    auto storedRow = [&](std::int64_t y) {
        std::int64_t index = c.bottomFirst ? c.imageRows - 1 - y : y;
        return c.rows.data() + index * c.rowLength;
    };
    const int count = int(drawTo - drawFrom);
    if (c.bits == 24 && c.rowLength <= INT32_MAX) {
        // libyuv's RGB24 is B, G, R in memory and its ARGB is B, G, R, A: the surface's word.
        // A negative stride walks rows stored bottom first.
        int stride = int(c.bottomFirst ? -c.rowLength : c.rowLength);
        libyuv::RGB24ToARGB(storedRow(drawFrom), stride, reinterpret_cast<std::uint8_t*>(target.row(int(drawFrom))),
                            int(target.strideBytes()), c.width, count);
        return;
    }
    for (std::int64_t y = drawFrom; y < drawTo; ++y) {
        std::uint32_t* line = target.row(int(y));
        if (c.bits == 16) convert16(storedRow(y), line, c.width);
        else if (c.bits == 32) convert32(storedRow(y), line, c.width);
        else libyuv::RGB24ToARGB(storedRow(y), 0, reinterpret_cast<std::uint8_t*>(line), 0, c.width, 1);
    }
}

bool convertRowsToSurface(Surface& target, std::span<const std::uint8_t> rows, const BitmapInfoHeader& header) {
    RowConversion conversion;
    if (!prepareRowConversion(target, rows, header, conversion)) return false;
    convertRows(target, conversion, 0, target.height);
    return true;
}

}  // namespace glimmora
