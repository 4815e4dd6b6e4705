#include "exif/tiff_bytes.h"

#include <algorithm>

namespace glimmora {
namespace {

constexpr std::uint32_t kMarkerFirst = 6;
constexpr std::uint32_t kMarkerLast = 127;
constexpr std::uint64_t kEntrySize = 12;

}  // namespace

std::optional<std::uint16_t> TiffBytes::u16(std::uint64_t p) const {
    if (!holds(p, 2)) return std::nullopt;
    const std::uint16_t first = at(p), second = at(p + 1);
    return std::uint16_t(motorola_ ? first << 8 | second : second << 8 | first);
}

std::optional<std::uint32_t> TiffBytes::u32(std::uint64_t p) const {
    auto first = u16(p), second = u16(p + 2);
    if (!first || !second) return std::nullopt;
    return motorola_ ? std::uint32_t(*first) << 16 | *second : std::uint32_t(*second) << 16 | *first;
}

std::optional<std::uint64_t> TiffBytes::ifd0() const {
    auto offset = u32(tiffStart_ + 4);
    if (!offset) return std::nullopt;
    return tiffStart_ + *offset;
}

std::optional<TiffEntry> TiffBytes::entry(std::uint64_t ifd, std::uint32_t index) const {
    const std::uint64_t at = ifd + 2 + std::uint64_t(index) * kEntrySize;
    if (!holds(at, kEntrySize)) return std::nullopt;
    TiffEntry e;
    e.position = at;
    e.tag = *u16(at);
    e.type = *u16(at + 2);
    e.count = *u32(at + 4);
    e.value = *u32(at + 8);
    constexpr std::uint16_t kLong = 4, kSignedLong = 9;
    e.shortValue = e.type == kLong || e.type == kSignedLong ? std::uint16_t(e.value & 0xFFFFu) : *u16(at + 8);
    return e;
}

std::optional<TiffBytes> tiffAt(std::span<const std::uint8_t> file, std::uint64_t tiffStart) {
    const TiffBytes bytes(file, 0, false);
    if (!bytes.holds(tiffStart, 2)) return std::nullopt;
    const std::uint8_t a = bytes.at(tiffStart), b = bytes.at(tiffStart + 1);
    if (a == 'I' && b == 'I') return TiffBytes(file, tiffStart, false);
    if (a == 'M' && b == 'M') return TiffBytes(file, tiffStart, true);
    return std::nullopt;
}

std::optional<TiffBytes> blockTiff(std::span<const std::uint8_t> block) { return tiffAt(block, 0); }

std::optional<TiffBytes> findExifTiff(std::span<const std::uint8_t> file) {
    const TiffBytes bytes(file, 0, false);
    for (std::uint32_t p = kMarkerFirst; p <= kMarkerLast && bytes.holds(p, 4); ++p) {
        if (bytes.at(p) != 'E' || bytes.at(p + 1) != 'x' || bytes.at(p + 2) != 'i' || bytes.at(p + 3) != 'f') continue;
        // The first marker decides, whatever its byte order mark holds.
        return tiffAt(file, p + 6);
    }
    return std::nullopt;
}

}  // namespace glimmora
