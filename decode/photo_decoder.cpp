#include "decode/photo_decoder.h"

#include <utility>

namespace glimmora {
namespace {

// One row a kind: what the loader dispatches on.
constexpr PhotoDecoder kDecoders[] = {
    {PhotoKind::Png, "PNG", decodePng},      {PhotoKind::Webp, "WebP", decodeWebp},
    {PhotoKind::Gif, "GIF", decodeGif},      {PhotoKind::Tiff, "TIFF", decodeTiff},
    {PhotoKind::Heif, "HEIF", decodeHeif},   {PhotoKind::Avif, "AVIF", decodeHeif},
    {PhotoKind::Jxl, "JPEG XL", decodeJxl},
};

}  // namespace

const PhotoDecoder* decoderFor(PhotoKind kind) {
    for (const PhotoDecoder& decoder : kDecoders)
        if (decoder.kind == kind) return &decoder;
    return nullptr;
}

void moveIntoDecodedImage(DecodedPhoto&& photo, DecodedImage& image) {
    image.pixels = std::move(photo.rows);
    image.imageWidth = photo.width;
    image.imageHeight = photo.height;
    image.imageByteSize = photo.byteSize;
    image.bitmapInfo.header = photo.header;
    image.bitmapInfo.colour = {};
    image.jpegStatus = 0;
}

}  // namespace glimmora
