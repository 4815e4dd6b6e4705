#include "decode/bitmap_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "decode/dib_rows.h"
#include "decode/photo_budget.h"

namespace glimmora {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

// Little-endian fields, read only where the caller has checked that the bytes are there.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

bool knownHeaderSize(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One colour mask taken apart: where its bits start and how many there are.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// False for a mask whose bits are not one contiguous run.
bool describeMask(std::uint32_t mask, Channel& c) {
    c.mask = mask;
    if (mask == 0) return true;
    c.shift = std::countr_zero(mask);
    std::uint32_t run = mask >> c.shift;
    if ((run & (run + 1)) != 0) return false;
    c.bits = std::popcount(run);
    return true;
}

// A channel value widened or narrowed to 8 bits; narrow ones repeat their bits so that full
// scale stays full scale (5 bits: 31 -> 255).
std::uint8_t channelByte(std::uint32_t pixel, const Channel& c) {
    if (c.bits == 0) return 0;
    std::uint32_t v = (pixel & c.mask) >> c.shift;
    if (c.bits >= 8) return std::uint8_t(v >> (c.bits - 8));
    std::uint32_t out = v << (8 - c.bits);
    for (int filled = c.bits; filled < 8; filled += c.bits) out |= out >> c.bits;
    return std::uint8_t(out);
}

struct Layout {
    std::uint32_t width = 0;
    std::uint32_t rows = 0;
    int bitCount = 0;
    std::uint64_t sourceRowLength = 0;
    std::span<const std::uint8_t> data;  // from bfOffBits to the end of the file
};

// Rows converted to 24 bits through the colour table; false when an index lies past it.
bool convertIndexed(const Layout& in, std::span<const std::uint8_t> table, std::size_t entries,
                    std::uint8_t* out, std::uint64_t outRowLength) {
    const int bits = in.bitCount;
    const unsigned perByte = 8u / unsigned(bits);
    const unsigned indexMask = (1u << bits) - 1u;
    for (std::uint64_t y = 0; y < in.rows; ++y) {
        const std::uint8_t* src = in.data.data() + y * in.sourceRowLength;
        std::uint8_t* dst = out + y * outRowLength;
        for (std::uint32_t x = 0; x < in.width; ++x) {
            unsigned byte = src[x / perByte];
            unsigned shift = unsigned(8 - bits) - (x % perByte) * unsigned(bits);
            std::size_t index = (byte >> shift) & indexMask;
            if (index >= entries) return false;
            const std::uint8_t* entry = table.data() + index * 4;
            dst[0] = entry[0];
            dst[1] = entry[1];
            dst[2] = entry[2];
            dst += 3;
        }
    }
    return true;
}

// Rows of 16- or 32-bit masked pixels converted to 24 bits.
void convertMasked(const Layout& in, const std::array<Channel, 3>& rgb, std::uint8_t* out,
                   std::uint64_t outRowLength) {
    const std::size_t pixelBytes = std::size_t(in.bitCount / 8);
    for (std::uint64_t y = 0; y < in.rows; ++y) {
        const std::uint8_t* src = in.data.data() + y * in.sourceRowLength;
        std::uint8_t* dst = out + y * outRowLength;
        for (std::uint32_t x = 0; x < in.width; ++x, src += pixelBytes, dst += 3) {
            std::uint32_t pixel = src[0] | (std::uint32_t(src[1]) << 8);
            if (pixelBytes == 4) pixel |= (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[3]) << 24);
            dst[0] = channelByte(pixel, rgb[2]);
            dst[1] = channelByte(pixel, rgb[1]);
            dst[2] = channelByte(pixel, rgb[0]);
        }
    }
}

// What the headers say, every count checked against the file: the rows as stored and the form
// they are shown in.
struct BitmapFormat {
    Layout in;
    std::int32_t width = 0;
    std::int32_t height = 0;  // as stored: negative when rows are top first
    std::uint32_t pixelOffset = 0;
    bool masked = false;
    std::array<Channel, 3> rgb{};
    std::uint64_t tableStart = 0;
    std::uint64_t entries = 0;
    bool asStored = false;  // the stored rows are already a drawable form
    int outBitCount = 0;
    std::uint64_t outRowLength = 0;
    std::uint64_t outSize = 0;  // at most INT32_MAX
};

std::optional<BitmapFormat> readBitmapHeaders(std::span<const std::uint8_t> file) {
    // The file header and the fields of the info header that every known size shares.
    if (file.size() < kFileHeaderSize + 40) return std::nullopt;
    BitmapFormat f;
    f.pixelOffset = u32(file, 10);
    const std::uint32_t headerSize = u32(file, 14);
    if (!knownHeaderSize(headerSize)) return std::nullopt;
    if (kFileHeaderSize + std::uint64_t(headerSize) > file.size()) return std::nullopt;
    f.width = std::int32_t(u32(file, 18));
    f.height = std::int32_t(u32(file, 22));
    const int bitCount = u16(file, 28);
    const std::uint32_t compression = u32(file, 30);
    const std::uint32_t coloursUsed = u32(file, 46);

    if (f.width <= 0 || f.height == 0 || f.height == INT32_MIN) return std::nullopt;
    const std::uint32_t rows = std::uint32_t(f.height < 0 ? -f.height : f.height);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return std::nullopt;
    f.masked = compression == kBitFields;
    if (compression != kRgb && !(f.masked && (bitCount == 16 || bitCount == 32))) return std::nullopt;

    // Colour masks follow a 40-byte header, or sit inside the longer ones; the colour table
    // follows both. Everything must end before the pixel data, which must start inside the file.
    f.tableStart = kFileHeaderSize + std::uint64_t(headerSize);
    if (f.masked) {
        if (headerSize == 40) f.tableStart += 12;
        if (f.tableStart > file.size()) return std::nullopt;
        for (int i = 0; i < 3; ++i) {
            std::uint32_t mask = u32(file, 54 + std::size_t(i) * 4);
            if (bitCount == 16 && mask > 0xFFFFu) return std::nullopt;
            if (!describeMask(mask, f.rgb[std::size_t(i)])) return std::nullopt;
        }
    }
    if (bitCount <= 8) {
        const std::uint64_t most = std::uint64_t(1) << bitCount;
        f.entries = coloursUsed == 0 ? most : coloursUsed;
        if (f.entries > most) return std::nullopt;
    }
    if (std::uint64_t(f.pixelOffset) < f.tableStart + f.entries * 4) return std::nullopt;
    if (f.pixelOffset >= file.size()) return std::nullopt;

    // The rows must be in the file; a missing pad at the end of the last row is forgiven.
    Layout& in = f.in;
    in.width = std::uint32_t(f.width);
    in.rows = rows;
    in.bitCount = bitCount;
    in.sourceRowLength = dibRowLength(in.width, std::uint64_t(bitCount));
    in.data = file.subspan(f.pixelOffset);
    const std::uint64_t lastRowBytes = (std::uint64_t(in.width) * std::uint64_t(bitCount) + 7) / 8;
    if (in.sourceRowLength > in.data.size()) return std::nullopt;
    if (std::uint64_t(rows - 1) > (in.data.size() - lastRowBytes) / in.sourceRowLength) return std::nullopt;

    // Stored as read when already a drawable form; otherwise widened to 24 bits.
    const bool standardMasks =
        !f.masked ||
        (bitCount == 16 && f.rgb[0].mask == 0x7C00 && f.rgb[1].mask == 0x03E0 && f.rgb[2].mask == 0x001F) ||
        (bitCount == 32 && f.rgb[0].mask == 0xFF0000 && f.rgb[1].mask == 0xFF00 && f.rgb[2].mask == 0xFF);
    f.asStored = bitCount >= 16 && standardMasks;
    f.outBitCount = f.asStored ? bitCount : 24;
    f.outRowLength = dibRowLength(in.width, std::uint64_t(f.outBitCount));
    // No wrap: the file holds the rows, and a row widens at most 24 times.
    f.outSize = f.outRowLength * rows;
    if (f.outSize > std::uint64_t(INT32_MAX)) return std::nullopt;
    return f;
}

// The rows in their drawable form, and the header that describes them.
std::optional<BitmapImage> convertBitmapRows(std::span<const std::uint8_t> file, const BitmapFormat& f,
                                             bool& noMemory) {
    BitmapImage image;
    image.pixels = PageBuffer::allocate(std::size_t(f.outSize));
    noMemory = !image.pixels;
    if (!image.pixels) return std::nullopt;
    if (f.asStored) {
        std::memcpy(image.pixels.data(), f.in.data.data(),
                    std::size_t(std::min<std::uint64_t>(f.outSize, f.in.data.size())));
    } else if (f.in.bitCount <= 8) {
        if (!convertIndexed(f.in, file.subspan(std::size_t(f.tableStart)), std::size_t(f.entries), image.pixels.data(),
                            f.outRowLength))
            return std::nullopt;
    } else {
        convertMasked(f.in, f.rgb, image.pixels.data(), f.outRowLength);
    }

    BitmapInfoHeader& h = image.header;
    h.biSize = 40;
    h.biWidth = f.width;
    h.biHeight = f.height;
    h.biPlanes = 1;
    h.biBitCount = std::uint16_t(f.outBitCount);
    h.biCompression = kRgb;
    h.biSizeImage = 0;
    h.biXPelsPerMeter = std::int32_t(u32(file, 38));
    h.biYPelsPerMeter = std::int32_t(u32(file, 42));
    image.width = f.width;
    image.height = std::int32_t(f.in.rows);
    image.byteSize = int(f.outSize);
    image.pixelOffset = f.pixelOffset;
    return image;
}

}  // namespace

std::optional<BitmapImage> readBitmap(std::span<const std::uint8_t> file, std::uint64_t budget, std::string* tooBig) {
    std::optional<BitmapFormat> format = readBitmapHeaders(file);
    if (!format) return std::nullopt;
    auto refuse = [&] {
        if (tooBig) *tooBig = "too big: " + std::to_string(format->in.width) + " x " + std::to_string(format->in.rows) + " pixels";
        return std::nullopt;
    };
    // A few bytes of 1-bit rows widen to 24 bits and a 32-bit surface: weighed before either is made.
    if (shownPhotoBytes(format->outSize, format->in.width, format->in.rows) > budget) return refuse();
    bool noMemory = false;
    std::optional<BitmapImage> image = convertBitmapRows(file, *format, noMemory);
    if (!image && noMemory) return refuse();
    return image;
}

}  // namespace glimmora
