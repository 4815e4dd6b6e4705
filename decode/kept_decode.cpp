#include "decode/kept_decode.h"

#include <cstring>
#include <utility>

namespace glimmora {

bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

KeptDecode keepCurrentDecode(ViewerState& s) {
    KeptDecode kept;
    kept.fileBytes = std::move(s.fileBytes);
    kept.fileSize = s.fileSize;
    kept.decoded = s.pixelsFromFileBytes != 0 && s.pixels;
    if (kept.decoded) {
        kept.image.pixels = std::move(s.pixels);
        kept.image.imageWidth = s.imageWidth;
        kept.image.imageHeight = s.imageHeight;
        kept.image.imageByteSize = s.imageByteSize;
        kept.image.bitmapInfo = s.bitmapInfo;
    }
    s.pixelsFromFileBytes = 0;
    s.fileSize = 0;
    return kept;
}

bool takeIfSameBytes(ViewerState& s, KeptDecode& kept) {
    if (!kept.decoded || !kept.image.pixels || !s.fileBytes) return false;
    if (!sameBytes(kept.fileBytes.bytes().first(kept.fileSize), s.fileBytes.bytes().first(s.fileSize))) return false;
    s.pixels = std::move(kept.image.pixels);
    s.imageWidth = kept.image.imageWidth;
    s.imageHeight = kept.image.imageHeight;
    s.imageByteSize = kept.image.imageByteSize;
    // Described from the state's own template, as a decode here would: the photo read at start was
    // decoded before the window's creation had filled it.
    s.bitmapInfo.header = s.jpegInfoHeader;
    s.bitmapInfo.header.biWidth = kept.image.imageWidth;
    s.bitmapInfo.header.biHeight = -kept.image.imageHeight;
    s.bitmapInfo.header.biSizeImage = 0;
    s.jpegStatus = 0;
    s.pixelsFromFileBytes = 1;
    kept.decoded = false;
    return true;
}

}  // namespace glimmora
