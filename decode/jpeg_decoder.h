#pragma once
// Decoding a JPEG held in memory into the viewer's pixel rows through libjpeg-turbo's libjpeg
// interface, whose error handler tells a fatal error from a warning at every step.
#include <atomic>
#include <functional>
#include <cstdint>
#include <span>
#include <string>

#include "base/decoded_photo.h"
#include "base/page_buffer.h"
#include "base/rows_stream.h"

namespace glimmora {

// Decodes the JPEG `bytes` into `out`: pixels of three bytes, blue-green-red, top row first, each
// row padded to a multiple of four bytes, with width, height and header (bgrRowsHeader), and the
// colour fields (out.colour: the embedded ICC profile, grey for a one-component frame). The
// pixels are those of djpeg's default decode. True when the library produced the whole picture
// (warnings about a damaged but decodable stream, which the library completes, are no failure);
// every row has then been written. A photo too big fails too: too big for 32-bit sizes, for
// `budget` (bytes, see photo_budget.h; weighed from the header alone, before any large buffer),
// or for the buffer of its rows.
// `spare`, the previous photo's released rows, lends its pages when the new rows need about as
// many bytes: the first write to fresh pages costs a seventh of a large decode. It is released
// otherwise.
// `failure`, when given, receives a short reason on failure ("Bogus marker length", "too big: ...").
// `givenUp`, when given, is asked at each of the library's steps on the input and calls for rows;
// once it answers true the decode stops there and fails ("given up"): a photo ahead that is no
// longer wanted.
// `tooBig`, when given, is set when the failure is the refusal of a photo too big (the viewer goes
// on past it) rather than a stream that cannot be decoded.
// `progress`, when given, follows the library's passes over the picture, from 0 to 1.
// `stream`, when given, shows the rows to the window's thread as they are written: published
// before the first, withdrawn once the last is written or the decode fails; a success numbers
// out.streamNumber after that publication (0 otherwise).
bool decodeJpeg(std::span<const std::uint8_t> bytes, std::uint64_t budget, PageBuffer spare, DecodedPhoto& out,
                std::string* failure = nullptr, const std::function<bool()>& givenUp = {}, bool* tooBig = nullptr,
                std::atomic<float>* progress = nullptr, RowsStream* stream = nullptr);

}  // namespace glimmora
