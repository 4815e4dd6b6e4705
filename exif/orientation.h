#pragma once
// The EXIF Orientation tag: how the camera was held, so that the photo can be shown upright.
#include <cstdint>
#include <span>

namespace glimmora {

// The Orientation (0x0112) of IFD0 in the JPEG's APP1 "Exif" segment, found by walking the
// segments from the start of the file (jpeg_segments.h), in either byte order: 1 to 8 as the EXIF
// standard numbers them. 1, the photo as stored, when there is no such segment or no tag, or when
// the tag is not a single SHORT from 1 to 8 lying wholly inside the segment.
int readOrientation(std::span<const std::uint8_t> file);

// The same from an EXIF block that starts at its TIFF header (blockTiff in tiff_bytes.h): what
// PNG, WebP, HEIF and JPEG XL files hold, and a TIFF file itself.
int readOrientationFromBlock(std::span<const std::uint8_t> block);

}  // namespace glimmora
