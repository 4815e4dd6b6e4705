#pragma once
// The photo's pixel rows, as a bitmap info header describes them, converted into a surface.
#include <cstdint>
#include <span>

#include "display/surface.h"
#include "shell/viewer_state.h"

namespace glimmora {

// Writes the rows that `header` describes into `target`, image row 0 at the top: uncompressed
// 16-bit (5-5-5), 24-bit (B, G, R) and 32-bit (B, G, R, x) rows, bottom row first for a positive
// biHeight. Only whole rows inside `rows` are read and only the overlap of image and surface is
// written. False, with nothing written, for absent rows or any other form.
bool convertRowsToSurface(Surface& target, std::span<const std::uint8_t> rows, const BitmapInfoHeader& header);

}  // namespace glimmora
