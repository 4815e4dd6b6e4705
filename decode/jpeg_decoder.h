#pragma once
// Decoding a JPEG held in memory into the viewer's pixel rows through TurboJPEG.
#include "shell/viewer_state.h"

namespace glimmora {

// Decodes state.fileBytes into state.pixels: three bytes a pixel, blue-green-red, top row first,
// each row padded to a multiple of four bytes; fills imageWidth, imageHeight, imageByteSize and
// bitmapInfo (from jpegInfoHeader, biHeight = -imageHeight). Sets jpegStatus to the library's
// status (a warning about a damaged but decodable stream counts as success), and decodeFailed
// when the photo is too big for 32-bit sizes or its buffer cannot be had. True on success.
bool decodeJpeg(ViewerState& state);

}  // namespace glimmora
