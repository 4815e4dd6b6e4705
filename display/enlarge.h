#pragma once
// The photo enlarged past 100% with whole pixels: each photo pixel a block of screen pixels, no
// blending, so that a zoomed photo shows its own pixels.
#include "base/surface.h"
#include "display/stretch.h"

namespace glimmora {

// Draws the whole of `source` into the rectangle {left, top, right, bottom} of `target`: target
// pixel (x, y) of the rectangle shows source pixel ((x - left) * W / (right - left),
// (y - top) * H / (bottom - top)) for a source of W x H. Only the part of the rectangle on
// `target` is written; nothing for an empty source or rectangle.
void enlargeWholePixels(const StretchSource& source, Surface& target, int left, int top, int right, int bottom);

}  // namespace glimmora
