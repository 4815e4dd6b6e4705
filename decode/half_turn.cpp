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

}  // namespace

void makeTurnedCopy(ViewerState& s, PageBuffer spare) {
    if (!s.pixels) return;
    const BitmapInfoHeader& h = s.bitmapInfo.header;
    const int bitCount = h.biBitCount;
    if (bitCount != 16 && bitCount != 24 && bitCount != 32) return;
    if (s.imageWidth <= 0 || s.imageHeight <= 0) return;
    const std::uint64_t rowLength = dibRowLength(std::uint64_t(s.imageWidth), std::uint64_t(bitCount));
    const std::uint64_t byteSize = rowLength * std::uint64_t(s.imageHeight);
    // Never outside the rows the description gives, nor outside the rows that are there.
    if (byteSize > s.pixels.size()) return;

    const bool recycled = spare && spare.size() == byteSize;
    if (recycled) s.rotatedPixels = std::move(spare);
    else s.rotatedPixels = PageBuffer::allocate(std::size_t(byteSize));
    if (!s.rotatedPixels) return;
    const std::uint8_t* src = s.pixels.data();
    std::uint8_t* dst = s.rotatedPixels.data();
    const int stride = int(rowLength);
    // A negative height makes libyuv read the rows last first; the mirror reverses each row.
    if (bitCount == 24) {
        libyuv::RGB24Mirror(src, stride, dst, stride, s.imageWidth, -s.imageHeight);
    } else if (bitCount == 32) {
        libyuv::ARGBMirror(src, stride, dst, stride, s.imageWidth, -s.imageHeight);
    } else {
        turnRows(src, dst, std::size_t(s.imageWidth), std::size_t(s.imageHeight), 2, std::size_t(rowLength));
    }
    // Fresh pages hold zeros in the pads; recycled ones may hold pixels of a photo of another width.
    const std::size_t padStart = std::size_t(s.imageWidth) * std::size_t(bitCount / 8);
    if (recycled && padStart < rowLength) {
        for (std::size_t y = 0; y < std::size_t(s.imageHeight); ++y)
            std::memset(dst + y * rowLength + padStart, 0, std::size_t(rowLength) - padStart);
    }
}

}  // namespace glimmora
