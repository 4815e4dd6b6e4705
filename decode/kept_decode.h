#pragma once
// A JPEG's upright pixels kept with the bytes they were decoded from. They stand for a new decode
// only when the bytes a load has just read are those very bytes (readWholeFile tells).
#include <cstdint>

#include "base/decoded_image.h"
#include "base/page_buffer.h"
#include "base/viewer_state.h"

namespace glimmora {

struct KeptDecode {
    PageBuffer fileBytes;
    std::uint32_t fileSize = 0;
    DecodedImage image;    // upright, as the loader shows the JPEG
    bool decoded = false;  // image holds the whole picture of fileBytes
    bool turned = false;   // its rows are turned by 180 degrees where they lie (pixelsTurned)
};

// The current photo's decode taken out of the state for a reload: its bytes and, when they are
// the whole upright decode of those bytes, its pixels. The state keeps neither.
KeptDecode keepCurrentDecode(ViewerState& state);

// Makes kept's decode the state's decoded photo (pixels, sizes, bitmapInfo, jpegStatus 0). Only
// for bytes just read that were found the same as kept's, and a kept whole decode.
void takeDecode(ViewerState& state, KeptDecode& kept);

}  // namespace glimmora
