#pragma once
// Decoding a JPEG held in memory into the viewer's pixel rows through TurboJPEG.
#include "shell/page_buffer.h"
#include "shell/viewer_state.h"

namespace glimmora {

// Decodes state.fileBytes into state.pixels: three bytes a pixel, blue-green-red, top row first,
// each row padded to a multiple of four bytes; fills imageWidth, imageHeight, imageByteSize and
// bitmapInfo (from jpegInfoHeader, biHeight = -imageHeight). Sets jpegStatus to the library's
// status (a warning about a damaged but decodable stream counts as success), and decodeFailed
// when the photo is too big for 32-bit sizes or its buffer cannot be had. True on success.
// `spare`, the previous photo's released rows, lends its pages when the new rows need about as
// many bytes: the first write to fresh pages costs a seventh of a large decode. It is released
// otherwise.
bool decodeJpeg(ViewerState& state, PageBuffer spare = {});

}  // namespace glimmora
