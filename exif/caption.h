#pragma once
// The one-line caption built from a photo's EXIF block.
#include <cstdint>
#include <span>

#include "base/viewer_state.h"

namespace glimmora {

// Writes the caption of the chosen `fields` of the JPEG `file` into `text`, whose 247 characters
// must be spaces.
void buildCaption(const CaptionFieldSelection& fields, std::span<const std::uint8_t> file, CaptionText& text);

// The same from an EXIF block that starts at its TIFF header (blockTiff in tiff_bytes.h), as
// PNG, WebP, HEIF and JPEG XL files hold it, or a TIFF file's own bytes: the same tags, texts and
// bounds, every read inside the block.
void buildCaptionFromBlock(const CaptionFieldSelection& fields, std::span<const std::uint8_t> block,
                           CaptionText& text);

}  // namespace glimmora
