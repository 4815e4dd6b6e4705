#include "exif/orientation.h"

#include <optional>

#include "exif/jpeg_segments.h"
#include "exif/tiff_bytes.h"

namespace glimmora {

namespace {

constexpr int kAsStored = 1;

int orientationOf(const std::optional<TiffBytes>& tiff) {
    constexpr std::uint16_t kOrientationTag = 0x0112;
    constexpr std::uint16_t kShort = 3;

    if (!tiff) return kAsStored;
    auto ifd0 = tiff->ifd0();
    if (!ifd0) return kAsStored;
    auto count = tiff->u16(*ifd0);
    if (!count) return kAsStored;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto entry = tiff->entry(*ifd0, i);
        if (!entry) return kAsStored;  // the IFD runs past the end of the file
        if (entry->tag != kOrientationTag) continue;
        // Only a well-formed tag turns the photo; anything else shows it as stored.
        if (entry->type != kShort || entry->count != 1) return kAsStored;
        const int value = entry->shortValue;
        return value >= 1 && value <= 8 ? value : kAsStored;
    }
    return kAsStored;
}

}  // namespace

int readOrientation(std::span<const std::uint8_t> file) {
    // The EXIF segment wherever it stands among the segments before the first scan (cameras put
    // an ICC profile or other segments first); its TIFF block is read within the segment.
    std::optional<std::span<const std::uint8_t>> segment = findExifSegment(file);
    if (!segment) return kAsStored;
    return orientationOf(tiffAt(*segment, 0));
}

int readOrientationFromBlock(std::span<const std::uint8_t> block) { return orientationOf(blockTiff(block)); }

}  // namespace glimmora
