#pragma once
// The EXIF Orientation tag: how the camera was held, so that the photo can be shown upright.
#include <cstdint>
#include <span>

namespace glimmora {

// The Orientation (0x0112) of IFD0 in the file's EXIF block, in either byte order: 1 to 8 as the
// EXIF standard numbers them. 1, the photo as stored, when there is no block or no tag, or when
// the tag is not a single SHORT from 1 to 8 lying wholly inside the file.
int readOrientation(std::span<const std::uint8_t> file);

}  // namespace glimmora
