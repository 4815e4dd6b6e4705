#pragma once
// Reading a Windows bitmap file from memory, safely: every count in its headers is checked
// against the file before it is used.
//
// What is read: uncompressed bitmaps with a 40-, 52-, 56-, 108- or 124-byte info header, rows
// stored bottom first or top first, at 1, 4 or 8 bits a pixel through a colour table, 16 bits
// (5-5-5, or any colour masks), 24 bits, or 32 bits (B,G,R,x, or any colour masks).
//
// What comes out is always one of the forms the drawing code reads: a 40-byte header with
// biCompression 0 and 16 (5-5-5), 24 (B,G,R) or 32 (B,G,R,x) bits a pixel, rows in the file's
// order. 16-bit 5-5-5, 24-bit and 32-bit B,G,R,x files keep their stored bytes; every other form
// (colour tables, other colour masks) is converted to 24 bits.
//
// Refused: compressed files (RLE, embedded JPEG or PNG), 12-byte core headers, other bit
// counts, non-positive widths, headers, masks or colour tables that do not fit before the pixel
// data or inside the file, colour-table indices past the table, pixel data shorter than the rows
// (only the last row's padding may be missing), images whose rows would not fit 32-bit sizes, and
// images that would take more than `budget` bytes once shown (see photo_budget.h), weighed from
// the headers before any buffer is made.
// The stated file size (bfSize) is not used: many writers store 0 or a wrong value, and what the
// file really holds is what counts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/page_buffer.h"
#include "base/decoded_photo.h"

namespace glimmora {

struct BitmapImage {
    PageBuffer pixels;        // at least the rows `header` describes
    BitmapInfoHeader header;  // biHeight keeps the file's sign: negative when rows are top first
    int width = 0;            // positive
    int height = 0;           // positive: the number of rows
    int byteSize = 0;         // bytes of the rows `header` describes
    std::uint32_t pixelOffset = 0;  // bfOffBits: where the file's pixel data starts
};

// `tooBig`, when given, receives "too big: W x H pixels" when the refusal is for the budget or the
// rows' buffer, and stays empty for any other.
std::optional<BitmapImage> readBitmap(std::span<const std::uint8_t> file, std::uint64_t budget,
                                      std::string* tooBig = nullptr);

}  // namespace glimmora
