// JPEG XL through libjxl: the first displayed frame, 8-bit samples as the library converts them
// (greys widened to three equal channels), written by the library straight into the rows as
// R,G,B (then traded to B,G,R in place; the library's row callback is three times slower), or with
// alpha into a buffer of the picture, composited over the border colour. The codestream's orientation is applied by
// the library, which the format makes the only one to honour (an Exif box's Orientation repeats
// it), so none is left. The Exif box (Brotli-compressed or not) gives the caption's block, after
// its 4-byte offset. The bytes are handed over a piece at a time, so that a cancel is seen between
// pieces.
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decode/jxl_runner.h"
#include "decode/photo_decoder.h"
#include "decode/photo_rows.h"

namespace glimmora {
namespace {

// The Exif box is read whole into memory: past this it is dropped.
constexpr std::size_t kMostExifBytes = std::size_t(16) << 20;
// What the library keeps a pixel while it decodes a frame: floating-point planes of the colour
// channels and alpha, and what its filters hold besides.
constexpr std::uint64_t kLibraryBytesPerPixel = 24;

struct DecoderFreer {
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
struct RunnerFreer {
    void operator()(void* r) const { JxlThreadParallelRunnerDestroy(r); }
};

// R and B of every pixel traded in place: the library writes R,G,B; the rows are B,G,R.
void swapRedAndBlue(LibraryDecode& photo) {
    for (int y = 0; y < photo.height; ++y) rgbToBgrInPlace(rowOf(photo, y), std::size_t(photo.width));
}

// The Exif box as it is being read: the buffer grows while the library asks for more room.
// bytes[0, filled) are written; the library writes on from there to the end.
struct ExifBox {
    std::vector<std::uint8_t> bytes;
    std::size_t filled = 0;
    bool reading = false;
    bool dropped = false;  // larger than kMostExifBytes
    bool done = false;

    // The library's writing stops: what it wrote since the buffer was last given counts.
    void release(JxlDecoder* dec) {
        const std::size_t unused = JxlDecoderReleaseBoxBuffer(dec);
        filled = bytes.size() - std::min(unused, bytes.size() - filled);
    }
};

void finishExifBox(JxlDecoder* dec, ExifBox& box, LibraryDecode& out) {
    if (!box.reading) return;
    box.release(dec);
    box.reading = false;
    box.done = true;
    box.bytes.resize(box.filled);
    if (box.dropped) return;
    // A 4-byte big-endian offset from its end to the TIFF header, then the block.
    if (box.bytes.size() < 4) return;
    const std::uint64_t offset = std::uint64_t(box.bytes[0]) << 24 | std::uint64_t(box.bytes[1]) << 16 |
                                 std::uint64_t(box.bytes[2]) << 8 | box.bytes[3];
    if (offset > box.bytes.size() - 4) return;
    out.exif.assign(box.bytes.begin() + std::ptrdiff_t(4 + offset), box.bytes.end());
}

}  // namespace

DecodeOutcome decodeJxl(const DecodeRequest& request, LibraryDecode& out) {
    std::unique_ptr<JxlDecoder, DecoderFreer> decoder(JxlDecoderCreate(nullptr));
    std::unique_ptr<void, RunnerFreer> runner(
        JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
    if (!decoder || !runner) return failDecode(out, DecodeOutcome::TooBig, "no memory for the JPEG XL library");
    JxlDecoder* dec = decoder.get();
    CancellableRunner cancellable{runner.get(), request.cancel};
    if (JxlDecoderSubscribeEvents(dec, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE |
                                           JXL_DEC_BOX) != JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(dec, runUnlessCancelled, &cancellable) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetDecompressBoxes(dec, JXL_TRUE) != JXL_DEC_SUCCESS)
        return failDecode(out, DecodeOutcome::CannotDecode, "the library refused its settings");

    const std::span<const std::uint8_t> bytes = request.bytes;
    if (JxlDecoderSetInput(dec, bytes.data(), bytes.size()) != JXL_DEC_SUCCESS)
        return failDecode(out, DecodeOutcome::CannotDecode, "the library refused the bytes");
    JxlDecoderCloseInput(dec);

    JxlBasicInfo info{};
    // Rows aligned to 4 bytes: an opaque picture is written straight into the viewer's rows.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 4};
    bool alpha = false, premultiplied = false;
    std::vector<std::uint8_t> withAlpha;  // R,G,B,A of the whole picture, composited at the end
    ExifBox exif;
    for (;;) {
        if (isCancelled(request.cancel)) return failDecode(out, DecodeOutcome::Cancelled, "given up");
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec);
        if (isCancelled(request.cancel)) return failDecode(out, DecodeOutcome::Cancelled, "given up");
        if (status == JXL_DEC_ERROR) return failDecode(out, DecodeOutcome::CannotDecode, "the decoder gave no picture");
        if (status == JXL_DEC_NEED_MORE_INPUT) return failDecode(out, DecodeOutcome::CannotDecode, "the file ends early");
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS)
                return failDecode(out, DecodeOutcome::CannotDecode, "no image header");
            // The library turns the picture as its orientation says: a quarter turn trades sides.
            const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
            const std::uint64_t width = turned ? info.ysize : info.xsize;
            const std::uint64_t height = turned ? info.xsize : info.ysize;
            alpha = info.alpha_bits > 0;
            premultiplied = alpha && info.alpha_premultiplied;
            format.num_channels = alpha ? 4 : 3;
            const std::uint64_t alphaBytes = alpha ? width * height * 4 : 0;
            if (DecodeOutcome made =
                    makeRows(out, width, height, request.budget, width * height * kLibraryBytesPerPixel + alphaBytes);
                made != DecodeOutcome::Decoded)
                return made;
            if (alpha) withAlpha.resize(std::size_t(alphaBytes));
            out.orientation = 1;
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            std::size_t size = 0;
            if (JxlDecoderGetICCProfileSize(dec, &format, JXL_COLOR_PROFILE_TARGET_DATA, &size) == JXL_DEC_SUCCESS &&
                size > 0) {
                out.colour.iccProfile.resize(size);
                if (JxlDecoderGetColorAsICCProfile(dec, &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                                   out.colour.iccProfile.data(), size) != JXL_DEC_SUCCESS)
                    out.colour.iccProfile.clear();
            }
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            if (!out.rows) return failDecode(out, DecodeOutcome::CannotDecode, "pixels before the image header");
            std::size_t size = 0;
            std::uint8_t* target = alpha ? withAlpha.data() : out.rows.data();
            const std::size_t room = alpha ? withAlpha.size() : std::size_t(out.byteSize);
            // The library's own idea of the buffer must be what was made for it.
            if (JxlDecoderImageOutBufferSize(dec, &format, &size) != JXL_DEC_SUCCESS || size > room ||
                JxlDecoderSetImageOutBuffer(dec, &format, target, room) != JXL_DEC_SUCCESS)
                return failDecode(out, DecodeOutcome::CannotDecode, "the library refused the pixel format");
        } else if (status == JXL_DEC_BOX) {
            finishExifBox(dec, exif, out);
            JxlBoxType type;
            if (!exif.done && JxlDecoderGetBoxType(dec, type, JXL_TRUE) == JXL_DEC_SUCCESS &&
                std::memcmp(type, "Exif", 4) == 0) {
                exif.bytes.resize(4096);
                exif.reading = JxlDecoderSetBoxBuffer(dec, exif.bytes.data(), exif.bytes.size()) == JXL_DEC_SUCCESS;
            }
        } else if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
            // Grown, keeping what was written; a box past the limit is read on into the same room
            // and dropped.
            exif.release(dec);
            if (exif.dropped || exif.bytes.size() * 2 > kMostExifBytes) {
                exif.dropped = true;
                exif.filled = 0;
            } else {
                exif.bytes.resize(exif.bytes.size() * 2);
            }
            JxlDecoderSetBoxBuffer(dec, exif.bytes.data() + exif.filled, exif.bytes.size() - exif.filled);
        } else if (status == JXL_DEC_FULL_IMAGE) {
            // The first frame is what is shown; an animation's others are not decoded.
            finishExifBox(dec, exif, out);
            if (!out.rows) return failDecode(out, DecodeOutcome::CannotDecode, "a picture without a header");
            if (alpha) {
                for (int y = 0; y < out.height; ++y)
                    writeOverBorder(withAlpha.data() + std::size_t(y) * std::size_t(out.width) * 4, Channels::Rgb,
                                    premultiplied, rowOf(out, y), std::size_t(out.width));
            } else {
                swapRedAndBlue(out);
            }
            return DecodeOutcome::Decoded;
        } else if (status == JXL_DEC_SUCCESS) {
            return failDecode(out, DecodeOutcome::CannotDecode, "no picture in the file");
        }
    }
}

}  // namespace glimmora
