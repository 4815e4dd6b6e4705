#pragma once
// A photo's decoded pixel rows and their description, as the loader makes them: the current
// photo's live in ViewerState's own fields; one decoded ahead of the user lives in this record.
#include <array>
#include <cstdint>

#include "base/page_buffer.h"

namespace glimmora {

// The 40-byte description of pixel rows, as the DIB calls read it.
struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // negative: rows stored top row first
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// The header and room for one colour entry.
struct BitmapInfo {
    BitmapInfoHeader header;
    std::array<std::uint8_t, 4> colour{};
};

struct DecodedImage {
    PageBuffer pixels;
    int imageWidth = 0;
    int imageHeight = 0;
    int imageByteSize = 0;
    BitmapInfo bitmapInfo{};
    int jpegStatus = 0;
};

}  // namespace glimmora
