#include "decode/photo_decoder.h"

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

std::span<const PhotoDecoder> libraryDecoders() { return kDecoders; }

}  // namespace glimmora
