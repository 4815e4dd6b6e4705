#pragma once
// Decoding a JPEG held in memory into the viewer's pixel rows through libjpeg-turbo's libjpeg
// interface, whose error handler tells a fatal error from a warning at every step.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "base/decoded_image.h"
#include "base/page_buffer.h"
#include "base/viewer_state.h"

namespace glimmora {

// Decodes state.fileBytes into state.pixels: three bytes a pixel, blue-green-red, top row first,
// each row padded to a multiple of four bytes; fills imageWidth, imageHeight, imageByteSize and
// bitmapInfo (from jpegInfoHeader, biHeight = -imageHeight). The pixels are those of djpeg's
// default decode. Sets jpegStatus: 0 when the library produced the whole picture (warnings about a
// damaged but decodable stream, which the library completes, are no failure), otherwise nonzero:
// the library's error code, or negative for more than 500 scans. A photo too big fails with
// jpegStatus 0 and no pixels: too big for 32-bit sizes, for `budget` (bytes, see photo_budget.h;
// weighed from the header alone, before any large buffer), or for the buffer of its rows. True on
// success, and then every row has been written.
// `spare`, the previous photo's released rows, lends its pages when the new rows need about as
// many bytes: the first write to fresh pages costs a seventh of a large decode. It is released
// otherwise.
// `failure`, when given, receives a short reason on failure ("Bogus marker length", "too big: ...").
bool decodeJpeg(ViewerState& state, std::uint64_t budget, PageBuffer spare = {}, std::string* failure = nullptr);

// The same decode of `bytes` into `out` (its pixels, sizes, bitmapInfo from `jpegInfoHeader`, and
// jpegStatus), touching no state: a photo decoded ahead runs it on the worker. When `cancel` is
// given and becomes true, the decode stops at the library's next call for rows or input and fails.
bool decodeJpegImage(std::span<const std::uint8_t> bytes, const BitmapInfoHeader& jpegInfoHeader,
                     std::uint64_t budget, PageBuffer spare, DecodedImage& out, std::string* failure,
                     const std::atomic<bool>* cancel = nullptr);

}  // namespace glimmora
