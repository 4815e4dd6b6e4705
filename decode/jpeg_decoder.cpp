#include "decode/jpeg_decoder.h"

#include <turbojpeg.h>

#include <climits>
#include <cstring>
#include <memory>

#include "decode/dib_rows.h"

namespace glimmora {
namespace {

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegDeleter>;

// A failed call that only warned (a truncated or slightly damaged stream that still decoded)
// is not a failure.
int statusOf(int result, tjhandle handle) {
    if (result == 0) return 0;
    return tjGetErrorCode(handle) == TJERR_WARNING ? 0 : result;
}

}  // namespace

bool decodeJpeg(ViewerState& s, PageBuffer spare) {
    TurboJpegHandle handle(tjInitDecompress());
    if (!handle) {
        s.jpegStatus = -1;
        return false;
    }
    // A warning before a failure leaves the library reporting only a warning: sizes that were
    // never set tell the difference.
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    s.jpegStatus = statusOf(tjDecompressHeader3(handle.get(), s.fileBytes.data(), s.fileSize, &width, &height,
                                                &subsampling, &colourspace),
                            handle.get());
    if (s.jpegStatus == 0 && (width <= 0 || height <= 0)) s.jpegStatus = -1;
    if (s.jpegStatus != 0) return false;
    s.imageWidth = width;
    s.imageHeight = height;

    std::memcpy(&s.bitmapInfo.header, &s.jpegInfoHeader, sizeof s.jpegInfoHeader);
    s.bitmapInfo.header.biWidth = width;
    s.bitmapInfo.header.biHeight = -height;
    s.bitmapInfo.header.biSizeImage = 0;

    // Sizes in 64 bits: a photo whose rows do not fit the 32-bit byte size is too big.
    const std::uint64_t rowLength = dibRowLength(std::uint64_t(width), 24);
    const std::uint64_t byteSize = rowLength * std::uint64_t(height);
    if (byteSize > std::uint64_t(INT32_MAX)) {
        s.decodeFailed = 1;
        return false;
    }
    s.imageByteSize = int(byteSize);

    const bool recycled = spare && spare.size() >= byteSize && spare.size() - byteSize <= byteSize / 8;
    if (recycled) {
        s.pixels = std::move(spare);
    } else {
        spare.release();
        s.pixels = PageBuffer::allocate(std::size_t(byteSize));
    }
    if (!s.pixels) {
        s.decodeFailed = 1;
        return false;
    }
    // The scan limit stops a progressive file with thousands of scans from decoding for minutes.
    s.jpegStatus = statusOf(tjDecompress2(handle.get(), s.fileBytes.data(), s.fileSize, s.pixels.data(), width,
                                          int(rowLength), height, TJPF_BGR, TJFLAG_LIMITSCANS),
                            handle.get());
    // The library writes no pad bytes; fresh pages hold zeros there, recycled ones need them.
    const std::size_t padStart = std::size_t(width) * 3;
    if (recycled && padStart != rowLength) {
        for (std::size_t y = 0; y < std::size_t(height); ++y)
            std::memset(s.pixels.data() + y * rowLength + padStart, 0, std::size_t(rowLength) - padStart);
    }
    return s.jpegStatus == 0;
}

}  // namespace glimmora
