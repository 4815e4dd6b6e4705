// The bitmap path of the photo loader: sniffing, the checked header reading and conversion, and
// the half turn of whatever was accepted. Any read or write outside a buffer is a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "decode/bitmap_reader.h"
#include "decode/dib_rows.h"
#include "decode/half_turn.h"
#include "decode/sniff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glimmora;
    std::span<const std::uint8_t> file(data, size);
    if (sniffPhoto(file) != PhotoKind::Bitmap) return 0;
    std::optional<BitmapImage> image = readBitmap(file);
    if (!image) return 0;

    // What display relies on: one of its forms, sizes that agree, and every described row present.
    const BitmapInfoHeader& h = image->header;
    if (h.biSize != 40 || h.biCompression != 0) std::abort();
    if (h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) std::abort();
    if (image->width != h.biWidth || image->height != (h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight))
        std::abort();
    const std::uint64_t rows = dibRowLength(std::uint64_t(image->width), h.biBitCount) * std::uint64_t(image->height);
    if (image->width <= 0 || image->height <= 0 || rows != std::uint64_t(image->byteSize) ||
        image->pixels.size() < rows)
        std::abort();

    auto state = std::make_unique<ViewerState>();
    state->bitmapInfo.header = h;
    state->imageWidth = image->width;
    state->imageHeight = image->height;
    state->imageByteSize = image->byteSize;
    state->pixels = std::move(image->pixels);
    makeTurnedCopy(*state);
    if (!state->rotatedPixels) std::abort();
    return 0;
}
