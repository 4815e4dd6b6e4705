#pragma once
// The picture sizes a HEIF file's HEVC parameter sets announce, read before the codec is asked to
// decode: libde265 makes its picture buffers from the sequence parameter set, whatever size the
// file's own boxes state, so a few hundred bytes can make it take gigabytes and seconds.
#include <cstdint>
#include <span>

namespace glimmora {

struct PictureSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// The largest (by area) of the pictures that the sequence parameter sets in the hvcC properties
// of the file's meta box announce; 0 x 0 when there is none. Every read stays inside `file`.
PictureSize largestHevcPicture(std::span<const std::uint8_t> file);

}  // namespace glimmora
