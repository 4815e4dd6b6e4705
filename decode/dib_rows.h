#pragma once
// Row arithmetic of device-independent bitmaps, shared by the loaders and the half turn.
#include <cstdint>

namespace glimmora {

// Bytes in one stored row: whole 32-bit words, as the DIB calls read them. In 64 bits so that
// no width of a hostile file can wrap.
inline std::uint64_t dibRowLength(std::uint64_t width, std::uint64_t bitCount) {
    return ((width * bitCount + 31) / 32) * 4;
}

}  // namespace glimmora
