#include "decode/kept_decode.h"

#include <utility>

namespace glimmora {

KeptDecode keepCurrentDecode(ViewerState& s) {
    KeptDecode kept;
    kept.fileBytes = std::move(s.fileBytes);
    kept.fileSize = s.fileSize;
    kept.decoded = s.pixelsFromFileBytes != 0 && s.pixels;
    kept.turned = kept.decoded && s.pixelsTurned != 0;
    s.pixelsTurned = 0;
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

void takeDecode(ViewerState& s, KeptDecode& kept) {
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
    s.pixelsTurned = kept.turned ? 1 : 0;
    kept.decoded = false;
}

}  // namespace glimmora
