#pragma once
// An off-screen drawing surface: 32-bit pixels, 0xFFRRGGBB as a little-endian word (bytes blue,
// green, red, 0xFF), rows top first, `width` pixels a row with no padding. It takes the place of a
// memory device context with a bitmap selected into it: made and released as one, absent when
// released or never made.
#include <cstddef>
#include <cstdint>

#include "base/page_buffer.h"

namespace glimmora {

inline constexpr std::uint32_t kBorderColour = 0xFF404040u;  // RGB(64, 64, 64)

struct Surface {
    PageBuffer buffer;
    int width = 0;
    int height = 0;

    explicit operator bool() const { return static_cast<bool>(buffer); }
    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(buffer.data()) + std::size_t(y) * std::size_t(width); }
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(buffer.data()) + std::size_t(y) * std::size_t(width);
    }
    std::size_t strideBytes() const { return std::size_t(width) * 4; }
    void release() {
        buffer.release();
        width = 0;
        height = 0;
    }
};

// A surface of width x height pixels, zero-filled; absent when a side is not positive or the
// pages cannot be had.
inline Surface makeSurface(int width, int height) {
    Surface surface;
    if (width <= 0 || height <= 0) return surface;
    surface.buffer = PageBuffer::allocate(std::size_t(width) * std::size_t(height) * 4);
    if (surface.buffer) {
        surface.width = width;
        surface.height = height;
    }
    return surface;
}

}  // namespace glimmora
