#include "decode/sniff.h"

#include <cstring>
#include <string_view>

namespace glimmora {
namespace {

// The kind an ISO base media brand names; Neither for brands of other media, and for the generic
// HEIF brands, which say only that some image is inside.
enum class Brand { Heif, Avif, Generic, Other };

Brand brandOf(std::string_view brand) {
    for (std::string_view b : {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"})
        if (brand == b) return Brand::Heif;
    if (brand == "avif" || brand == "avis") return Brand::Avif;
    if (brand == "mif1" || brand == "msf1") return Brand::Generic;
    return Brand::Other;
}

// The ftyp box: its size (big-endian) at 0, "ftyp" at 4, the major brand at 8, the minor version
// at 12, compatible brands from 16 to the box's end (never past the file's).
PhotoKind sniffIsoMedia(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0) return PhotoKind::Neither;
    const std::uint64_t boxSize = std::uint64_t(bytes[0]) << 24 | std::uint64_t(bytes[1]) << 16 |
                                  std::uint64_t(bytes[2]) << 8 | bytes[3];
    const std::uint64_t end = boxSize < bytes.size() ? boxSize : bytes.size();
    auto brandAt = [&](std::uint64_t at) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data() + at), 4);
    };
    bool generic = false;
    auto decide = [&](std::string_view brand) {
        switch (brandOf(brand)) {
            case Brand::Heif: return PhotoKind::Heif;
            case Brand::Avif: return PhotoKind::Avif;
            case Brand::Generic: generic = true; break;
            case Brand::Other: break;
        }
        return PhotoKind::Neither;
    };
    if (PhotoKind kind = decide(brandAt(8)); kind != PhotoKind::Neither) return kind;
    for (std::uint64_t at = 16; at + 4 <= end; at += 4)
        if (PhotoKind kind = decide(brandAt(at)); kind != PhotoKind::Neither) return kind;
    // An image of the generic brands alone: the HEIF library tells what is inside.
    return generic ? PhotoKind::Heif : PhotoKind::Neither;
}

}  // namespace

const char* photoKindName(PhotoKind kind) {
    switch (kind) {
    case PhotoKind::Jpeg: return "JPEG";
    case PhotoKind::Bitmap: return "bitmap";
    case PhotoKind::Png: return "PNG";
    case PhotoKind::Webp: return "WebP";
    case PhotoKind::Gif: return "GIF";
    case PhotoKind::Tiff: return "TIFF";
    case PhotoKind::Heif: return "HEIF";
    case PhotoKind::Avif: return "AVIF";
    case PhotoKind::Jxl: return "JPEG XL";
    case PhotoKind::Neither: break;
    }
    return "unknown";
}

PhotoKind sniffPhoto(std::span<const std::uint8_t> bytes) {
    auto at = [&](std::size_t i) -> std::uint8_t { return i < bytes.size() ? bytes[i] : 0; };
    auto startsWith = [&](std::size_t offset, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (at(offset + i) != std::uint8_t(text[i])) return false;
        return true;
    };
    if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF) return PhotoKind::Jpeg;
    if (at(0) == 'B' && at(1) == 'M') return PhotoKind::Bitmap;
    if (startsWith(0, std::string_view("\x89PNG\r\n\x1A\n", 8))) return PhotoKind::Png;
    if (startsWith(0, "RIFF") && startsWith(8, "WEBP")) return PhotoKind::Webp;
    if (startsWith(0, "GIF87a") || startsWith(0, "GIF89a")) return PhotoKind::Gif;
    if (startsWith(0, std::string_view("II*\0", 4)) || startsWith(0, std::string_view("MM\0*", 4)) ||
        startsWith(0, std::string_view("II+\0", 4)) || startsWith(0, std::string_view("MM\0+", 4)))
        return PhotoKind::Tiff;
    if (at(0) == 0xFF && at(1) == 0x0A) return PhotoKind::Jxl;
    if (startsWith(0, std::string_view("\0\0\0\x0CJXL \r\n\x87\n", 12))) return PhotoKind::Jxl;
    return sniffIsoMedia(bytes);
}

}  // namespace glimmora
