#pragma once
// A JPEG's upright pixels kept with the bytes they were decoded from, and the one test that lets
// them stand for a new decode: the bytes just read are those very bytes.
#include <cstdint>
#include <span>

#include "base/decoded_image.h"
#include "base/page_buffer.h"
#include "base/viewer_state.h"

namespace glimmora {

struct KeptDecode {
    PageBuffer fileBytes;
    std::uint32_t fileSize = 0;
    DecodedImage image;    // upright, as the loader shows the JPEG
    bool decoded = false;  // image holds the whole picture of fileBytes
};

// Byte for byte the same, lengths included.
bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// The current photo's decode taken out of the state for a reload: its bytes and, when they are
// the whole upright decode of those bytes, its pixels. The state keeps neither.
KeptDecode keepCurrentDecode(ViewerState& state);

// When `kept` holds a whole decode of exactly the bytes now in state.fileBytes, makes it the
// state's decoded photo (pixels, sizes, bitmapInfo, jpegStatus 0) and returns true; otherwise
// leaves the state alone.
bool takeIfSameBytes(ViewerState& state, KeptDecode& kept);

}  // namespace glimmora
