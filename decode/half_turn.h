#pragma once
// The photo turned by 180 degrees, for viewing only.
#include "base/decoded_photo.h"
#include "base/page_buffer.h"

namespace glimmora {

// Fills photo.turnedCopy with the rows of pixels in reverse order, each row's pixels reversed.
// `spare`, the previous turned copy, lends its pages when it has the same size: Rotate then turns
// into pages already mapped. It is released otherwise.
void makeTurnedCopy(DecodedPhoto& photo, PageBuffer spare = {});

}  // namespace glimmora
