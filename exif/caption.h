#pragma once
// The one-line caption built from a JPEG's EXIF block.
#include <cstdint>
#include <span>

#include "base/viewer_state.h"

namespace glimmora {

// Writes the caption of the fields chosen in state.captionFields from state.fileBytes
// (state.fileSize bytes) into state.captionText, whose 247 characters must be spaces.
void buildCaption(ViewerState& state);

}  // namespace glimmora
