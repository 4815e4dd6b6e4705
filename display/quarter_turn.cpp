/*
 * Reduces the turn to 0 to 3 quarters, then has libyuv write the turned pixels straight into a new
 * surface.
 */
#include "display/quarter_turn.h"

#include <libyuv/rotate_argb.h>

namespace glimmora {

Surface turnSurface(const Surface& source, int quarters) {
    // The remainder keeps its sign in C++, so -1 becomes 3 and 5 becomes 1.
    quarters = ((quarters % 4) + 4) % 4;
    // A full turn also gives an absent surface, not a copy.
    if (!source || quarters == 0) return {};
    const bool swap = quarters % 2 == 1;
    Surface turned = makeSurface(swap ? source.height : source.width, swap ? source.width : source.height);
    if (!turned) return turned;
    const libyuv::RotationMode mode = quarters == 1 ? libyuv::kRotate90 : quarters == 2 ? libyuv::kRotate180 : libyuv::kRotate270;
    // Width and height are the source's, before the sides trade.
    libyuv::ARGBRotate(source.buffer.data(), int(source.strideBytes()), turned.buffer.data(), int(turned.strideBytes()),
                       source.width, source.height, mode);
    return turned;
}

}  // namespace glimmora
