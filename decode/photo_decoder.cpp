#include "decode/photo_decoder.h"

#include <utility>

#include "colour/signalled_profile.h"

namespace glimmora {
namespace {

// One row a kind: what the loader dispatches on. A build without the libraries has none: those
// kinds are then said to be unread.
#ifdef GLIMMORA_PHOTO_FORMATS
constexpr PhotoDecoder kDecoders[] = {
    {PhotoKind::Png, "PNG", decodePng},      {PhotoKind::Webp, "WebP", decodeWebp},
    {PhotoKind::Gif, "GIF", decodeGif},      {PhotoKind::Tiff, "TIFF", decodeTiff},
    {PhotoKind::Heif, "HEIF", decodeHeif},   {PhotoKind::Avif, "AVIF", decodeHeif},
    {PhotoKind::Jxl, "JPEG XL", decodeJxl},
};
#else
constexpr PhotoDecoder kDecoders[1] = {{PhotoKind::Neither, "", nullptr}};
#endif

}  // namespace

const PhotoDecoder* decoderFor(PhotoKind kind) {
    for (const PhotoDecoder& decoder : kDecoders)
        if (decoder.kind == kind && decoder.decode) return &decoder;
    return nullptr;
}

void takeLibraryDecode(LibraryDecode& decode, DecodedPhoto& photo) {
    decode.pagesAhead.reset();
    photo.pixels = std::move(decode.rows);
    photo.width = decode.width;
    photo.height = decode.height;
    photo.header = decode.header;
    photo.colour = {};
    photo.colour.icc = profileFromSignals(decode.colour);
}

}  // namespace glimmora
