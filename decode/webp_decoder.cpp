// WebP through libwebp: still pictures (lossy, lossless, with or without alpha) and the first
// frame of an animation, found through the demuxer, which also gives the EXIF and ICC chunks.
// The library writes B,G,R straight into the rows when the frame is the whole canvas and opaque;
// otherwise B,G,R,A into a buffer of the frame, composited over the border colour (so is the
// canvas outside the first frame: it starts transparent, as the format's players start it).
// The bytes are handed to the decoder a piece at a time, so that a cancel is seen between pieces
// and a file cut short shows the rows it holds. The EXIF chunk's Orientation is left to the upright
// turn, as a JPEG's is.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decode/photo_decoder.h"
#include "decode/photo_rows.h"
#include "exif/orientation.h"

namespace glimmora {
namespace {

// Bytes handed to the decoder between two looks at the cancel flag.
constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct IdecDeleter {
    void operator()(WebPIDecoder* d) const { WebPIDelete(d); }
};

std::string statusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
        case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR: return "bitstream error";
        case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
        case VP8_STATUS_SUSPENDED: return "the file ends early";
        case VP8_STATUS_USER_ABORT: return "the decoder stopped";
        case VP8_STATUS_NOT_ENOUGH_DATA: return "the file ends early";
        default: return "cannot decode";
    }
}

// A chunk's payload (EXIF, ICCP), empty when absent.
std::span<const std::uint8_t> chunk(const WebPDemuxer* demux, const char* fourcc) {
    WebPChunkIterator it;
    if (!WebPDemuxGetChunk(demux, fourcc, 1, &it)) return {};
    std::span<const std::uint8_t> payload(it.chunk.bytes, it.chunk.size);
    WebPDemuxReleaseChunkIterator(&it);
    return payload;
}

// The EXIF chunk holds the block from its TIFF header on; some writers put JPEG's "Exif\0\0" first.
std::vector<std::uint8_t> exifBlock(std::span<const std::uint8_t> payload) {
    if (payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0) payload = payload.subspan(6);
    return {payload.begin(), payload.end()};
}

// Decodes `fragment` into `buffer` (colour space and external memory set), a piece at a time.
// Returns the library's status and sets `rowsDone` to the rows finished; `cancelled` tells a stop
// at the caller's wish from the library's own statuses.
VP8StatusCode decodeInPieces(std::span<const std::uint8_t> fragment, WebPDecoderConfig& config, int& rowsDone,
                             bool& cancelled, const std::atomic<bool>* cancel) {
    rowsDone = 0;
    cancelled = false;
    std::unique_ptr<WebPIDecoder, IdecDeleter> idec(WebPIDecode(nullptr, 0, &config));
    if (!idec) return VP8_STATUS_OUT_OF_MEMORY;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (std::size_t fed = 0; fed < fragment.size() && status == VP8_STATUS_SUSPENDED;) {
        if (isCancelled(cancel)) {
            cancelled = true;
            return VP8_STATUS_USER_ABORT;
        }
        fed = fragment.size() - fed > kPieceBytes ? fed + kPieceBytes : fragment.size();
        status = WebPIUpdate(idec.get(), fragment.data(), fed);
    }
    int width = 0, height = 0, stride = 0, lastY = 0;
    if (WebPIDecGetRGB(idec.get(), &lastY, &width, &height, &stride)) rowsDone = lastY;
    return status;
}

// The canvas an extended file's VP8X chunk states (each side 1 + a 24-bit number); 0 x 0 for
// other files.
std::pair<std::uint64_t, std::uint64_t> extendedCanvas(std::span<const std::uint8_t> b) {
    if (b.size() < 30 || std::memcmp(b.data() + 12, "VP8X", 4) != 0) return {0, 0};
    auto side = [&](std::size_t at) { return 1 + (std::uint64_t(b[at]) | std::uint64_t(b[at + 1]) << 8 | std::uint64_t(b[at + 2]) << 16); };
    return {side(24), side(27)};
}

}  // namespace

DecodeOutcome decodeWebp(const DecodeRequest& request, LibraryDecode& out) {
    const WebPData data{request.bytes.data(), request.bytes.size()};
    WebPDemuxState state = WEBP_DEMUX_PARSING_HEADER;
    std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemuxPartial(&data, &state));
    if (!demux || state < WEBP_DEMUX_PARSED_HEADER) {
        // The demuxer refuses a canvas whose pixels would not fit its own sizes: say so.
        const auto canvas = extendedCanvas(request.bytes);
        if (canvas.first && !fitsBudget(canvas.first, canvas.second, request.budget, 0))
            return failDecode(out, DecodeOutcome::TooBig,
                              "too big: " + std::to_string(canvas.first) + " x " + std::to_string(canvas.second) + " pixels");
        return failDecode(out, DecodeOutcome::CannotDecode, "not a WebP file the library can read");
    }
    const std::uint64_t canvasWidth = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const std::uint64_t canvasHeight = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    out.exif = exifBlock(chunk(demux.get(), "EXIF"));
    out.orientation = readOrientationFromBlock(out.exif);
    const std::span<const std::uint8_t> icc = chunk(demux.get(), "ICCP");
    out.colour.iccProfile.assign(icc.begin(), icc.end());

    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame))
        return failDecode(out, DecodeOutcome::CannotDecode, "no picture in the file");
    const std::span<const std::uint8_t> fragment(frame.fragment.bytes, frame.fragment.size);
    const int frameX = frame.x_offset, frameY = frame.y_offset;
    WebPDemuxReleaseIterator(&frame);

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return failDecode(out, DecodeOutcome::CannotDecode, "library mismatch");
    if (WebPGetFeatures(fragment.data(), fragment.size(), &config.input) != VP8_STATUS_OK)
        return failDecode(out, DecodeOutcome::CannotDecode, "no picture header");
    const WebPBitstreamFeatures& f = config.input;
    const std::uint64_t frameWidth = std::uint64_t(f.width), frameHeight = std::uint64_t(f.height);
    const std::uint64_t framePixels = frameWidth * frameHeight;
    const bool wholeCanvas = frameX == 0 && frameY == 0 && frameWidth == canvasWidth && frameHeight == canvasHeight;
    const bool direct = wholeCanvas && !f.has_alpha;
    // What the library holds besides: a lossless picture decodes into 4 bytes a pixel of its
    // own, a lossy one's alpha plane 1 byte a pixel; and the frame's B,G,R,A buffer here.
    const std::uint64_t libraryBytes = f.format == 2 ? framePixels * 4 : (f.has_alpha ? framePixels : 0);
    const std::uint64_t frameBytes = direct ? 0 : framePixels * 4;
    if (frameX < 0 || frameY < 0 || std::uint64_t(frameX) + frameWidth > canvasWidth ||
        std::uint64_t(frameY) + frameHeight > canvasHeight)
        return failDecode(out, DecodeOutcome::CannotDecode, "the first frame lies outside the canvas");
    if (DecodeOutcome made = makeRows(out, canvasWidth, canvasHeight, request.budget, libraryBytes + frameBytes);
        made != DecodeOutcome::Decoded)
        return made;

    std::vector<std::uint8_t> frameRows;
    config.output.is_external_memory = 1;
    if (direct) {
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA.rgba = out.rows.data();
        config.output.u.RGBA.stride = int(rowLengthOf(out));
        config.output.u.RGBA.size = std::size_t(out.byteSize);
    } else {
        frameRows.resize(std::size_t(frameBytes));
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA.rgba = frameRows.data();
        config.output.u.RGBA.stride = int(frameWidth * 4);
        config.output.u.RGBA.size = frameRows.size();
    }
    int rowsDone = 0;
    bool cancelled = false;
    const VP8StatusCode status = decodeInPieces(fragment, config, rowsDone, cancelled, request.cancel);
    if (cancelled) return failDecode(out, DecodeOutcome::Cancelled, "given up");
    if (status == VP8_STATUS_OUT_OF_MEMORY) return failDecode(out, DecodeOutcome::TooBig, statusText(status));
    if (!direct) {
        for (int y = 0; y < out.height; ++y) writeBorder(rowOf(out, y), std::size_t(out.width));
        for (int y = 0; y < rowsDone; ++y)
            writeOverBorder(frameRows.data() + std::size_t(y) * std::size_t(frameWidth) * 4, Channels::Bgr, false,
                            rowOf(out, frameY + y) + std::size_t(frameX) * 3, std::size_t(frameWidth));
    }
    if (status == VP8_STATUS_OK) return DecodeOutcome::Decoded;
    // Cut short or broken: the rows the decoder finished are shown, when there are any.
    if (rowsDone == 0) return failDecode(out, DecodeOutcome::CannotDecode, statusText(status));
    return endPartial(out, direct ? rowsDone : frameY + rowsDone, statusText(status));
}

}  // namespace glimmora
