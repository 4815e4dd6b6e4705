#include "display/rows_to_surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <libyuv/convert_argb.h>

#include "display/simd.h"

#if GLIMMORA_X86_SIMD
#include <immintrin.h>
#endif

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

#if GLIMMORA_X86_SIMD
// B, G, R rows widened with SSSE3 byte shuffles and written with streaming stores: the surface is
// read later (the full-size view), not now, so its lines are neither fetched before being written
// nor kept in the cache in place of the photo's rows.
__attribute__((target("ssse3"))) void convert24Streaming(const std::uint8_t* in, std::uint32_t* out, int width) {
    int x = 0;
    // Up to a 16-byte boundary of the output with ordinary stores.
    while (x < width && (reinterpret_cast<std::uintptr_t>(out + x) & 15) != 0) {
        out[x] = 0xFF000000u | std::uint32_t(in[3 * x]) | (std::uint32_t(in[3 * x + 1]) << 8) |
                 (std::uint32_t(in[3 * x + 2]) << 16);
        ++x;
    }
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 16 <= width; x += 16) {
        // Sixteen pixels: 48 bytes in, 64 out.
        const std::uint8_t* p = in + 3 * x;
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        __m128i p0 = a;                              // pixels 0-3: bytes 0-11
        __m128i p1 = _mm_alignr_epi8(b, a, 12);      // pixels 4-7: bytes 12-23
        __m128i p2 = _mm_alignr_epi8(c, b, 8);       // pixels 8-11: bytes 24-35
        __m128i p3 = _mm_srli_si128(c, 4);           // pixels 12-15: bytes 36-47
        __m128i* o = reinterpret_cast<__m128i*>(out + x);
        _mm_stream_si128(o, _mm_or_si128(_mm_shuffle_epi8(p0, spread), opaque));
        _mm_stream_si128(o + 1, _mm_or_si128(_mm_shuffle_epi8(p1, spread), opaque));
        _mm_stream_si128(o + 2, _mm_or_si128(_mm_shuffle_epi8(p2, spread), opaque));
        _mm_stream_si128(o + 3, _mm_or_si128(_mm_shuffle_epi8(p3, spread), opaque));
    }
    for (; x < width; ++x) {
        out[x] = 0xFF000000u | std::uint32_t(in[3 * x]) | (std::uint32_t(in[3 * x + 1]) << 8) |
                 (std::uint32_t(in[3 * x + 2]) << 16);
    }
}
#endif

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
#if GLIMMORA_X86_SIMD
    if (c.bits == 24 && __builtin_cpu_supports("ssse3")) {
        for (std::int64_t y = drawFrom; y < drawTo; ++y) convert24Streaming(storedRow(y), target.row(int(y)), c.width);
        _mm_sfence();  // the streamed lines are in memory before anyone reads the surface
        return;
    }
#endif
    if (c.bits == 24 && c.rowLength <= INT32_MAX) {
        // libyuv's RGB24 is B, G, R in memory and its ARGB is B, G, R, A: the surface's word.
        // A negative stride walks rows stored bottom first.
        int stride = int(c.bottomFirst ? -c.rowLength : c.rowLength);
        libyuv::RGB24ToARGB(storedRow(drawFrom), stride, reinterpret_cast<std::uint8_t*>(target.row(int(drawFrom))),
                            int(target.strideBytes()), c.width, count);
        return;
    }
    for (std::int64_t y = drawFrom; y < drawTo; ++y) convertRow(storedRow(y), c.bits, target.row(int(y)), c.width);
}

void convertRow(const std::uint8_t* in, int bits, std::uint32_t* out, int width) {
    if (bits == 16) convert16(in, out, width);
    else if (bits == 32) convert32(in, out, width);
    // libyuv's RGB24 is B, G, R in memory and its ARGB is B, G, R, A: the surface's word.
    else if (bits == 24) libyuv::RGB24ToARGB(in, 0, reinterpret_cast<std::uint8_t*>(out), 0, width, 1);
}

bool convertRowsToSurface(Surface& target, std::span<const std::uint8_t> rows, const BitmapInfoHeader& header) {
    RowConversion conversion;
    if (!prepareRowConversion(target, rows, header, conversion)) return false;
    convertRows(target, conversion, 0, target.height);
    return true;
}

}  // namespace glimmora
