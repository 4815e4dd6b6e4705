#include "decode/half_turn.h"

#include <libyuv/planar_functions.h>

#include <cstring>

#include "decode/dib_rows.h"

namespace glimmora {
namespace {

// Reverses the rows and the pixels of each row, P bytes a pixel; pad bytes stay as allocated.
void turnRows(const std::uint8_t* src, std::uint8_t* dst, std::size_t width, std::size_t rows,
              std::size_t pixelBytes, std::size_t rowLength) {
    for (std::size_t r = 0; r < rows; ++r) {
        const std::uint8_t* from = src + (rows - 1 - r) * rowLength + (width - 1) * pixelBytes;
        std::uint8_t* to = dst + r * rowLength;
        for (std::size_t x = 0; x < width; ++x, from -= pixelBytes, to += pixelBytes)
            std::memcpy(to, from, pixelBytes);
    }
}

// The rows' length and count when they can be turned: a form the turn knows, whole rows inside
// `rows`. 0 otherwise.
std::uint64_t turnableRowLength(const DecodedPhoto& s, const PageBuffer& rows) {
    const int bitCount = s.header.biBitCount;
    if (bitCount != 16 && bitCount != 24 && bitCount != 32) return 0;
    if (s.width <= 0 || s.height <= 0) return 0;
    const std::uint64_t rowLength = dibRowLength(std::uint64_t(s.width), std::uint64_t(bitCount));
    if (rowLength * std::uint64_t(s.height) > rows.size()) return 0;
    return rowLength;
}

}  // namespace

void makeTurnedCopy(DecodedPhoto& s, PageBuffer spare) {
    if (!s.pixels) return;
    const int bitCount = s.header.biBitCount;
    // Never outside the rows the description gives, nor outside the rows that are there.
    const std::uint64_t rowLength = turnableRowLength(s, s.pixels);
    if (rowLength == 0) return;
    const std::uint64_t byteSize = rowLength * std::uint64_t(s.height);

    const bool recycled = spare && spare.size() == byteSize;
    if (recycled) s.turnedCopy = std::move(spare);
    else s.turnedCopy = PageBuffer::allocate(std::size_t(byteSize));
    if (!s.turnedCopy) return;
    const std::uint8_t* src = s.pixels.data();
    std::uint8_t* dst = s.turnedCopy.data();
    const int stride = int(rowLength);
    // A negative height makes libyuv read the rows last first; the mirror reverses each row.
    if (bitCount == 24) {
        libyuv::RGB24Mirror(src, stride, dst, stride, s.width, -s.height);
    } else if (bitCount == 32) {
        libyuv::ARGBMirror(src, stride, dst, stride, s.width, -s.height);
    } else {
        turnRows(src, dst, std::size_t(s.width), std::size_t(s.height), 2, std::size_t(rowLength));
    }
    // Fresh pages hold zeros in the pads; recycled ones may hold pixels of a photo of another width.
    const std::size_t padStart = std::size_t(s.width) * std::size_t(bitCount / 8);
    if (recycled && padStart < rowLength) {
        for (std::size_t y = 0; y < std::size_t(s.height); ++y)
            std::memset(dst + y * rowLength + padStart, 0, std::size_t(rowLength) - padStart);
    }
}

}  // namespace glimmora
