/*
 * Makes and fills the rows that library decoders hand on. makeRows comes first: it weighs the
 * claimed size, then allocates and describes the buffer. The write functions turn a decoder's
 * pixels into blue-green-red, laid over the border colour where alpha counts; they trust the pixel
 * count they are given and leave a row's padding alone. failDecode and endPartial close a decode
 * that broke off, without rows or with the missing ones painted.
 */
#include "decode/photo_rows.h"

#include <libyuv/planar_functions.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <utility>

#include "base/surface.h"
#include "decode/dib_rows.h"
#include "decode/photo_budget.h"

namespace glimmora {
namespace {

constexpr std::uint8_t kBorder = std::uint8_t(kBorderColour & 0xFF);
static_assert(((kBorderColour >> 8) & 0xFF) == kBorder && ((kBorderColour >> 16) & 0xFF) == kBorder,
              "the compositing below takes one grey for all three channels");

// The most bytes a photo's rows may take: its byte size is a signed 32-bit number.
constexpr std::uint64_t kMostRowBytes = std::uint64_t(INT32_MAX);

std::string sizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Reached only for counts past INT_MAX, which libyuv's int width cannot hold.
template <Channels order>
void opaque(const std::uint8_t* s, std::uint8_t* d, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, s += 3, d += 3) {
        d[0] = order == Channels::Rgb ? s[2] : s[0];
        d[1] = s[1];
        d[2] = order == Channels::Rgb ? s[0] : s[2];
    }
}

// round(64 * (255 - a) / 255): what the border adds under premultiplied colour.
std::uint8_t borderUnder(std::uint32_t a) { return overBorder(0, a); }

template <Channels order, bool premultiplied>
void overBorderRow(const std::uint8_t* s, std::uint8_t* d, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, s += 4, d += 3) {
        const std::uint32_t a = s[3];
        const std::uint32_t b = order == Channels::Rgb ? s[2] : s[0];
        const std::uint32_t g = s[1];
        const std::uint32_t r = order == Channels::Rgb ? s[0] : s[2];
        if (premultiplied) {
            // A hostile file may hold colour above its alpha: saturated, never wrapped.
            const std::uint32_t under = borderUnder(a);
            // With alpha 128 the border adds 32; a blue of 240 then makes 272, which a byte would
            // wrap to a dark 16, so it stops at 255.
            d[0] = std::uint8_t(b + under > 255 ? 255 : b + under);
            d[1] = std::uint8_t(g + under > 255 ? 255 : g + under);
            d[2] = std::uint8_t(r + under > 255 ? 255 : r + under);
        } else {
            d[0] = overBorder(b, a);
            d[1] = overBorder(g, a);
            d[2] = overBorder(r, a);
        }
    }
}

}  // namespace

bool fitsBudget(std::uint64_t width, std::uint64_t height, std::uint64_t budget, std::uint64_t decoderBytes) {
    // A side past 2^31 would let the products below wrap; no such photo fits anyway.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
    // At the largest sides let through, a row is about 6.4e9 bytes and the product about 1.4e19,
    // still below 2^64.
    const std::uint64_t rowBytes = dibRowLength(width, 24) * height;
    // Also keeps the products in shownPhotoBytes small, and lets makeRows store the sizes as int.
    if (rowBytes > kMostRowBytes) return false;
    // A 1000 x 1000 photo weighs 10,000,000 bytes: 3,000,000 of rows, as many for the turned copy
    // and 4,000,000 for the surface. Decoder bytes raise that only past 7,000,000, as they are
    // gone before the copy and surface exist.
    return shownPhotoBytes(rowBytes, width, height, decoderBytes) <= budget;
}

DecodeOutcome makeRows(LibraryDecode& out, std::uint64_t width, std::uint64_t height, std::uint64_t budget,
                       std::uint64_t decoderBytes) {
    // Asked first, because fitsBudget also refuses a zero side and the photo would then be called
    // too big.
    if (width == 0 || height == 0) return failDecode(out, DecodeOutcome::CannotDecode, "no pixels");
    if (!fitsBudget(width, height, budget, decoderBytes))
        return failDecode(out, DecodeOutcome::TooBig, "too big: " + sizeText(width, height));
    const std::uint64_t byteSize = dibRowLength(width, 24) * height;
    // A thread from an earlier call must stop before the assignment below frees its buffer. The
    // new one holds the buffer's bare address, so these rows too may go only after a reset.
    out.pagesAhead.reset();
    out.rows = PageBuffer::allocate(std::size_t(byteSize));
    if (!out.rows) return failDecode(out, DecodeOutcome::TooBig, "no memory for " + sizeText(width, height));
    out.pagesAhead.emplace(out.rows.data(), out.rows.size());
    out.width = int(width);
    out.height = int(height);
    out.byteSize = int(byteSize);
    out.header = {};
    out.header.biSize = 40;
    out.header.biWidth = int(width);
    out.header.biHeight = -int(height);
    out.header.biPlanes = 1;
    out.header.biBitCount = 24;
    return DecodeOutcome::Decoded;
}

// Source and target must not overlap. The pixels are passed to libyuv as a single row, which is
// why both strides can be 0.
void writeOpaque(const std::uint8_t* source, Channels order, std::uint8_t* bgr, std::size_t count) {
    if (order == Channels::Bgr) {
        std::memcpy(bgr, source, count * 3);
        return;
    }
    // libyuv's RAW is R,G,B in memory and its RGB24 is B,G,R: one vectorised shuffle.
    if (count <= std::size_t(INT_MAX))
        libyuv::RAWToRGB24(source, 0, bgr, 0, int(count), 1);
    else
        opaque<Channels::Rgb>(source, bgr, count);
}

void rgbToBgrInPlace(std::uint8_t* pixels, std::size_t count) {
    // Through a line that stays in the cache: libyuv does not promise that source and target may
    // be one buffer.
    constexpr std::size_t kLine = 2048;
    std::array<std::uint8_t, kLine * 3> line;
    // 5000 pixels go in pieces of 2048, 2048 and 904.
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kLine, count - done);
        std::uint8_t* p = pixels + done * 3;
        writeOpaque(p, Channels::Rgb, line.data(), n);
        std::memcpy(p, line.data(), n * 3);
        done += n;
    }
}

// The fourth byte is skipped unread, so this suits only pixels whose alpha does not matter.
void writeOpaqueFromFour(const std::uint8_t* source, Channels order, std::uint8_t* bgr, std::size_t count) {
    const bool rgb = order == Channels::Rgb;
    for (std::size_t i = 0; i < count; ++i, source += 4, bgr += 3) {
        bgr[0] = source[rgb ? 2 : 0];
        bgr[1] = source[1];
        bgr[2] = source[rgb ? 0 : 2];
    }
}

void writeOverBorder(const std::uint8_t* source, Channels order, bool premultiplied, std::uint8_t* bgr,
                     std::size_t count) {
    if (order == Channels::Rgb)
        premultiplied ? overBorderRow<Channels::Rgb, true>(source, bgr, count)
                      : overBorderRow<Channels::Rgb, false>(source, bgr, count);
    else
        premultiplied ? overBorderRow<Channels::Bgr, true>(source, bgr, count)
                      : overBorderRow<Channels::Bgr, false>(source, bgr, count);
}

// One memset does for all three channels because the border is a grey, as asserted above.
void writeBorder(std::uint8_t* bgr, std::size_t count) { std::memset(bgr, kBorder, count * 3); }

// Stops the page thread before releasing the rows it works on. The outcome is handed back so that
// a caller can return the call itself.
DecodeOutcome failDecode(LibraryDecode& out, DecodeOutcome outcome, std::string reason) {
    out.pagesAhead.reset();
    out.rows.release();
    out.failure = std::move(reason);
    return outcome;
}

// firstMissing counts the rows already written: with 6 of 10, rows 0 to 5 stay and 6 to 9 become
// border. At 0 there is nothing to show and the decode fails; at the full height nothing is
// painted, yet the photo still counts as partial.
DecodeOutcome endPartial(LibraryDecode& out, int firstMissing, std::string reason) {
    if (firstMissing <= 0 || !out.rows) return failDecode(out, DecodeOutcome::CannotDecode, std::move(reason));
    for (int y = firstMissing; y < out.height; ++y) writeBorder(rowOf(out, y), std::size_t(out.width));
    out.partial = true;
    out.failure = std::move(reason);
    return DecodeOutcome::Decoded;
}

}  // namespace glimmora
