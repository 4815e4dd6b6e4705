#pragma once
// The one-line caption built from a JPEG's EXIF block.
#include <cstdint>
#include <span>

#include "base/viewer_state.h"

namespace glimmora {

// Writes the caption of the fields chosen in state.captionFields from state.fileBytes
// (state.fileSize bytes) into state.captionText, whose 247 characters must be spaces.
void buildCaption(ViewerState& state);

// The same from an EXIF block that starts at its TIFF header (blockTiff in tiff_bytes.h), as
// PNG, WebP, HEIF and JPEG XL files hold it, or a TIFF file's own bytes: the same tags, texts and
// bounds, every read inside the block.
void buildCaptionFromBlock(ViewerState& state, std::span<const std::uint8_t> block);

}  // namespace glimmora
