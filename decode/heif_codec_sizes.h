#pragma once
// Picture sizes a HEIF file states besides its image's size box (ispe), which the library reports,
// read before anything is decoded: libde265 makes its picture buffers from the HEVC sequence
// parameter set, and a grid or overlay is assembled at the size of its descriptor, whatever the
// size box says. A few hundred bytes can so make the decode take gigabytes and seconds.
#include <cstdint>
#include <span>

namespace glimmora {

struct PictureSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// The size a grid ("grid") or overlay ("iovl") primary image states in its own descriptor, which
// the library decodes to whatever its boxes say; 0 x 0 for other images or when it cannot be read.
PictureSize derivedImageSize(std::span<const std::uint8_t> file);

// The largest (by area) of the pictures that the sequence parameter sets in the hvcC properties
// of the file's meta box announce; 0 x 0 when there is none. Every read stays inside `file`.
PictureSize largestHevcPicture(std::span<const std::uint8_t> file);

}  // namespace glimmora
