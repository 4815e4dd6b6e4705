// GIF through giflib: the first image of the file (an animation's first frame) on the logical
// screen, read line by line through its colour table (its own, else the screen's). The screen
// starts transparent, and transparent pixels and everything outside the first image show the
// border colour (each pixel written once); the background colour index is a hint that players ignore, and so does this.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "decode/photo_decoder.h"
#include "base/surface.h"
#include "decode/photo_rows.h"

namespace glimmora {
namespace {

struct Cursor {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

int readBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* c = static_cast<Cursor*>(gif->UserData);
    const std::size_t left = c->bytes.size() - c->position;
    const std::size_t n = length < 0 ? 0 : std::min(left, std::size_t(length));
    std::memcpy(out, c->bytes.data() + c->position, n);
    c->position += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

std::string errorText(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "cannot decode";
}

// The first row of each interlaced pass and the distance between its rows.
constexpr int kPassStart[] = {0, 4, 2, 1};
constexpr int kPassStep[] = {8, 8, 4, 2};

// The image's stored rows in the order they are stored: top to bottom, or pass by pass.
std::vector<int> storedRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kPassStart[pass]; y < height; y += kPassStep[pass]) order.push_back(y);
    return order;
}

}  // namespace

DecodeOutcome decodeGif(const DecodeRequest& request, LibraryDecode& out) {
    Cursor cursor{request.bytes};
    int error = 0;
    GifFile gif(DGifOpen(&cursor, readBytes, &error));
    if (!gif) return failDecode(out, DecodeOutcome::CannotDecode, errorText(error));

    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        if (isCancelled(request.cancel)) return failDecode(out, DecodeOutcome::Cancelled, "given up");
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return failDecode(out, DecodeOutcome::CannotDecode, errorText(gif->Error));
        if (record == TERMINATE_RECORD_TYPE) return failDecode(out, DecodeOutcome::CannotDecode, "no image in the file");
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return failDecode(out, DecodeOutcome::CannotDecode, errorText(gif->Error));
            // The graphic control extension before the image: its transparent index.
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return failDecode(out, DecodeOutcome::CannotDecode, errorText(gif->Error));
            }
            continue;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) break;
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return failDecode(out, DecodeOutcome::CannotDecode, errorText(gif->Error));
    const GifImageDesc& image = gif->Image;
    const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0)
        return failDecode(out, DecodeOutcome::CannotDecode, "no colour table");
    if (image.Width <= 0 || image.Height <= 0 || image.Left < 0 || image.Top < 0)
        return failDecode(out, DecodeOutcome::CannotDecode, "an image of no pixels");

    // The screen, grown to hold the image where a writer stated a smaller one.
    const std::uint64_t width = std::max<std::uint64_t>(std::uint64_t(std::max(gif->SWidth, 0)),
                                                        std::uint64_t(image.Left) + std::uint64_t(image.Width));
    const std::uint64_t height = std::max<std::uint64_t>(std::uint64_t(std::max(gif->SHeight, 0)),
                                                         std::uint64_t(image.Top) + std::uint64_t(image.Height));
    if (DecodeOutcome made = makeRows(out, width, height, request.budget, std::uint64_t(image.Width));
        made != DecodeOutcome::Decoded)
        return made;
    // The border colour where the image does not reach; its own pixels are written once each below.
    const std::size_t left = std::size_t(image.Left), right = left + std::size_t(image.Width);
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* row = rowOf(out, y);
        if (y < image.Top || y >= image.Top + image.Height) {
            writeBorder(row, std::size_t(out.width));
            continue;
        }
        writeBorder(row, left);
        writeBorder(row + right * 3, std::size_t(out.width) - right);
    }

    // The colour of every index, B,G,R; indices past the table are black, the transparent one is
    // the border colour.
    std::array<std::array<std::uint8_t, 3>, 256> colours{};
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
        colours[std::size_t(i)] = {map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red};
    const std::uint8_t border = std::uint8_t(kBorderColour & 0xFF);
    if (transparent >= 0 && transparent < 256) colours[std::size_t(transparent)] = {border, border, border};
    // The same colours as words whose bytes are B, G, R and the border's blue: the fourth lands on
    // the next pixel's blue, which is written after it.
    std::array<std::uint32_t, 256> words{};
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t bytes[4] = {colours[i][0], colours[i][1], colours[i][2], border};
        std::memcpy(&words[i], bytes, 4);
    }

    std::vector<GifPixelType> line(std::size_t(image.Width));
    const std::vector<int> order = storedRowOrder(image.Height, image.Interlace);
    int rowsDone = 0;
    for (int y : order) {
        if (isCancelled(request.cancel)) return failDecode(out, DecodeOutcome::Cancelled, "given up");
        if (DGifGetLine(gif.get(), line.data(), image.Width) == GIF_ERROR) {
            if (rowsDone == 0) return failDecode(out, DecodeOutcome::CannotDecode, errorText(gif->Error));
            // Cut short: what came is shown (pass by pass for an interlaced image), the rest is
            // the border colour.
            for (std::size_t k = std::size_t(rowsDone); k < order.size(); ++k)
                writeBorder(rowOf(out, image.Top + order[k]) + left * 3, std::size_t(image.Width));
            out.partial = true;
            out.failure = errorText(gif->Error);
            return DecodeOutcome::Decoded;
        }
        std::uint8_t* row = rowOf(out, image.Top + y) + std::size_t(image.Left) * 3;
        // Four bytes stored a pixel; the last pixel of the image's row takes three, so nothing past
        // it is touched.
        const int last = image.Width - 1;
        for (int x = 0; x < last; ++x) std::memcpy(row + std::size_t(x) * 3, &words[line[std::size_t(x)]], 4);
        std::memcpy(row + std::size_t(last) * 3, colours[line[std::size_t(last)]].data(), 3);
        ++rowsDone;
        reportProgress(request.progress, double(rowsDone) / double(order.size()));
    }
    return DecodeOutcome::Decoded;
}

}  // namespace glimmora
