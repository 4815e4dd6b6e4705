#pragma once
// The photo's pixel rows, as a bitmap info header describes them, converted into a surface.
#include <cstdint>
#include <span>

#include "base/surface.h"
#include "base/decoded_photo.h"

namespace glimmora {

// Writes the rows that `header` describes into `target`, image row 0 at the top: uncompressed
// 16-bit (5-5-5), 24-bit (B, G, R) and 32-bit (B, G, R, x) rows, bottom row first for a positive
// biHeight. Only whole rows inside `rows` are read and only the overlap of image and surface is
// written; the rest of the surface is cleared to 0. False, with nothing written, for absent rows
// or any other form.
bool convertRowsToSurface(Surface& target, std::span<const std::uint8_t> rows, const BitmapInfoHeader& header);

// The same in parts, so that each row can be used while it is still in the cache: prepare once,
// then convert any ranges of surface rows. The prepared conversion refers to `rows`.
struct RowConversion {
    std::span<const std::uint8_t> rows;
    int bits = 0;
    std::int64_t rowLength = 0;
    std::int64_t imageRows = 0;
    bool bottomFirst = false;
    int width = 0;              // columns converted: the overlap of image and surface
    std::int64_t firstY = 0;    // surface rows [firstY, endY) have stored rows
    std::int64_t endY = 0;
    bool drawable = false;
};
// False, with `conversion` not drawable, for absent rows or a form other than those above.
bool prepareRowConversion(const Surface& target, std::span<const std::uint8_t> rows, const BitmapInfoHeader& header,
                          RowConversion& conversion);
// One stored row of `bits` a pixel (16, 24 or 32, as above) as `width` opaque surface pixels.
void convertRow(const std::uint8_t* in, int bits, std::uint32_t* out, int width);
// Writes surface rows [from, to): converted where stored rows reach, cleared to 0 elsewhere.
void convertRows(Surface& target, const RowConversion& conversion, int from, int to);

}  // namespace glimmora
