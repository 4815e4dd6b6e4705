/*
 * Finds the decoder of a kind in the program's table, passing over entries without a function, and
 * moves a finished decode into the photo's record.
 */
#include "decode/photo_decoder.h"

#include <utility>

#include "colour/signalled_profile.h"

namespace glimmora {
const PhotoDecoder* decoderFor(PhotoKind kind) {
    for (const PhotoDecoder& decoder : photoDecoders())
        if (decoder.kind == kind && decoder.decode) return &decoder;
    return nullptr;
}

void takeLibraryDecode(LibraryDecode& decode, DecodedPhoto& photo) {
    // Waits for the thread still working on the rows' pages before the buffer changes hands.
    decode.pagesAhead.reset();
    photo.pixels = std::move(decode.rows);
    photo.width = decode.width;
    photo.height = decode.height;
    photo.header = decode.header;
    photo.colour = {};
    photo.colour.icc = profileFromSignals(decode.colour);
}

}  // namespace glimmora
