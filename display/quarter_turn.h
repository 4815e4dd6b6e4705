#pragma once
// A surface turned by quarters, for the photo turned on top of its orientation and Rotate.
#include "base/surface.h"

namespace glimmora {

// `source` turned clockwise by `quarters` (1 to 3) into a new surface, whose sides trade places
// for 1 and 3; absent when the pages cannot be had or `source` is absent.
Surface turnSurface(const Surface& source, int quarters);

}  // namespace glimmora
