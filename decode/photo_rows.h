#pragma once
// What every decoder of photo_decoder.h shares: weighing a photo and making its rows, writing
// the library's pixels into them, and ending a decode with a reason.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "decode/photo_decoder.h"

namespace glimmora {

// Weighs a photo of width x height against `budget` with what the library holds besides the rows
// while it decodes (`decoderBytes`, see shownPhotoBytes), then makes its zero-filled rows and
// describes them in `out`. TooBig (with the reason set) when the sizes do not fit 32 bits, the
// budget or the page allocator; CannotDecode for a side of 0. Call it before the library makes
// any buffer of the picture's size.
DecodeOutcome makeRows(LibraryDecode& out, std::uint64_t width, std::uint64_t height, std::uint64_t budget,
                       std::uint64_t decoderBytes);

// Whether width x height could be shown within `budget` at all, with `decoderBytes` besides: for
// a decoder that must make a large buffer of its own before it knows everything makeRows needs.
bool fitsBudget(std::uint64_t width, std::uint64_t height, std::uint64_t budget, std::uint64_t decoderBytes);

inline std::size_t rowLengthOf(const LibraryDecode& photo) { return (std::size_t(photo.width) * 3 + 3) & ~std::size_t(3); }
inline std::uint8_t* rowOf(LibraryDecode& photo, int y) { return photo.rows.data() + std::size_t(y) * rowLengthOf(photo); }

// The order of a library's channels in memory.
enum class Channels { Rgb, Bgr };

// `count` pixels of three bytes into B,G,R.
void writeOpaque(const std::uint8_t* source, Channels order, std::uint8_t* bgr, std::size_t count);
// `count` pixels of R,G,B turned into B,G,R where they are.
void rgbToBgrInPlace(std::uint8_t* pixels, std::size_t count);
// `count` pixels of four bytes whose fourth is ignored (an opaque picture's alpha) into B,G,R.
void writeOpaqueFromFour(const std::uint8_t* source, Channels order, std::uint8_t* bgr, std::size_t count);
// `count` pixels of four bytes, the fourth alpha, composited over the border colour into B,G,R:
// each channel round(c * a / 255 + 64 * (255 - a) / 255), or for premultiplied (associated) alpha
// c + round(64 * (255 - a) / 255), at most 255.
void writeOverBorder(const std::uint8_t* source, Channels order, bool premultiplied, std::uint8_t* bgr,
                     std::size_t count);
// The border colour into `count` pixels: rows or parts of rows the file did not hold.
void writeBorder(std::uint8_t* bgr, std::size_t count);
// One channel over the border: the rounding writeOverBorder uses.
inline std::uint8_t overBorder(std::uint32_t c, std::uint32_t a) {
    const std::uint32_t x = c * a + 64 * (255 - a);  // at most 65025
    return std::uint8_t((x + 128 + ((x + 128) >> 8)) >> 8);  // round(x / 255), exact to 65535
}

inline bool isCancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// How far the decode has come, 0 to 1, for the window's progress bar; nothing when not asked.
inline void reportProgress(std::atomic<float>* progress, double fraction) {
    if (progress) progress->store(float(fraction), std::memory_order_relaxed);
}

// Ends a decode: sets the reason and gives `outcome` back. A failed decode holds no rows.
DecodeOutcome failDecode(LibraryDecode& out, DecodeOutcome outcome, std::string reason);

// The rows from `firstMissing` down, which the file did not hold, in the border colour; marks the
// photo partial with the reason. A decode that got no row at all fails instead.
DecodeOutcome endPartial(LibraryDecode& out, int firstMissing, std::string reason);

}  // namespace glimmora
