#include "decode/sniff.h"

namespace glimmora {

PhotoKind sniffPhoto(std::span<const std::uint8_t> bytes) {
    auto at = [&](std::size_t i) -> std::uint8_t { return i < bytes.size() ? bytes[i] : 0; };
    if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF) return PhotoKind::Jpeg;
    if (at(0) == 'B' && at(1) == 'M') return PhotoKind::Bitmap;
    return PhotoKind::Neither;
}

}  // namespace glimmora
