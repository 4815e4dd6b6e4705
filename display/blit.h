#pragma once
// Block copies and fills on surfaces, clipped to the surfaces they touch.
#include <cstdint>

#include "base/surface.h"
#include "base/view.h"
#include "display/stretch.h"

namespace glimmora {

// Fills the part of `area` that lies on the surface; an inverted or empty rectangle fills nothing.
void fillRect(Surface& target, const Rect& area, std::uint32_t colour);

// Copies a target-sized block whose top left comes from (sourceX, sourceY) of `source` onto the
// whole of `target`. Target pixels whose source lies outside `source` get `outside`.
void copyFrom(Surface& target, const Surface& source, int sourceX, int sourceY, std::uint32_t outside);

// The same block read from the photo's rows as the stretch reads them (a mirrored source is the
// photo turned by a half), opaque: the full-size view copies one screen of the rows and never
// converts the rest.
void copyFromRows(Surface& target, const StretchSource& source, int sourceX, int sourceY, std::uint32_t outside);

// Copies the overlap of the two surfaces' top-left corners and fills the rest of `target` with
// `outside`: a resized window keeps what it showed.
void copyKeeping(Surface& target, const Surface& source, std::uint32_t outside);

}  // namespace glimmora
