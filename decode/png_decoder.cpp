// PNG through libpng: every colour type and depth widened or reduced to 8-bit B,G,R by the
// library's own transformations (palettes and greys expanded, 16-bit samples scaled with
// png_set_scale_16, which rounds v * 255 / 65535 to nearest), alpha (an alpha channel or tRNS)
// composited over the border colour. The rows of a stream cut short are shown as far as they came.
// The eXIf chunk is the EXIF block; its Orientation is left to the upright turn, as a JPEG's is.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "decode/photo_decoder.h"
#include "decode/photo_rows.h"
#include "exif/orientation.h"

namespace glimmora {
namespace {

// Sides past this are refused by the library itself, before the budget is asked (libpng's own
// default, kept explicit).
constexpr png_uint_32 kMostSide = 1000000;
// The most one ancillary chunk may take once decompressed (an ICC profile, EXIF): larger ones are
// dropped with a warning, so a compressed profile cannot inflate without bound.
constexpr png_alloc_size_t kMostChunkBytes = png_alloc_size_t(16) << 20;

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    char message[128] = {};
    int rowsDone = 0;  // rows of the last pass written whole
    bool endedEarly = false;  // the library read past the end of the file

    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    explicit PngReader(std::span<const std::uint8_t> file) : bytes(file) {}
    ~PngReader() { png_destroy_read_struct(&png, &info, &endInfo); }
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    std::strncpy(r->message, message, sizeof r->message - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The library asks for whole pieces of a chunk; past the file's end it gets zeros, so that the
// rows the last piece completes are still made. The zeros themselves then fail (a stored block of
// bad length, a wrong checksum) and the decode ends there.
void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    const std::size_t left = r->bytes.size() - r->position;
    if (left == 0) png_error(png, "the file ends early");
    const std::size_t n = length < left ? length : left;
    std::memcpy(out, r->bytes.data() + r->position, n);
    std::memset(out + n, 0, length - n);
    r->position += n;
    if (n < length) r->endedEarly = true;
}

// Whether the header claims a side past the library's limit, which it reports only as "Invalid
// IHDR data": IHDR is the first chunk, its width and height at bytes 16 to 23.
bool claimsTooMuch(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    auto side = [&](std::size_t at) {
        return png_uint_32(bytes[at]) << 24 | png_uint_32(bytes[at + 1]) << 16 | png_uint_32(bytes[at + 2]) << 8 |
               bytes[at + 3];
    };
    return side(16) > kMostSide || side(20) > kMostSide;
}

// What the decode learns from the header, and the layout the transformations give.
struct PngLayout {
    png_uint_32 width = 0, height = 0;
    bool alpha = false;       // rows come as B,G,R,A
    bool interlaced = false;  // seven passes over the picture
};

// The header, the transformations to 8-bit B,G,R(,A) and the colour signals. 0, or 1 on a
// library error (the reason in r.message).
int readHeader(PngReader& r, PngLayout& layout, LibraryDecode& out) {
    if (setjmp(png_jmpbuf(r.png))) return 1;
    png_set_read_fn(r.png, &r, readBytes);
    png_set_user_limits(r.png, kMostSide, kMostSide);
    png_set_chunk_malloc_max(r.png, kMostChunkBytes);
    // Text is never shown: its chunks, compressed ones too, are skipped unread.
    static const png_byte kText[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
    png_read_info(r.png, r.info);

    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, &layout.width, &layout.height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    layout.alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    layout.interlaced = interlace != PNG_INTERLACE_NONE;
    png_set_expand(r.png);  // palette to RGB, grey below 8 bits to 8, tRNS to an alpha channel
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_bgr(r.png);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_channels(r.png, r.info) != (layout.alpha ? 4 : 3) || png_get_bit_depth(r.png, r.info) != 8)
        png_error(r.png, "unexpected layout after the transformations");

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &profileLength) && profile)
        out.colour.iccProfile.assign(profile, profile + profileLength);
    int intent = 0;
    if (png_get_sRGB(r.png, r.info, &intent)) out.colour.srgbIntent = intent;
    png_fixed_point gamma = 0;
    if (png_get_gAMA_fixed(r.png, r.info, &gamma) && gamma > 0) out.colour.gamma = std::uint32_t(gamma);
    png_fixed_point c[8] = {};
    if (png_get_cHRM_fixed(r.png, r.info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7])) {
        ColourSignals& s = out.colour;
        s.hasChromaticities = true;
        std::uint32_t* fields[] = {&s.whiteX, &s.whiteY, &s.redX, &s.redY, &s.greenX, &s.greenY, &s.blueX, &s.blueY};
        for (int i = 0; i < 8; ++i) *fields[i] = c[i] > 0 ? std::uint32_t(c[i]) : 0;
    }
    return 0;
}

// The EXIF block from an eXIf chunk (before the pixels, or after them once the end is read).
void takeExif(PngReader& r, png_infop info, LibraryDecode& out) {
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    if (out.exif.empty() && png_get_eXIf_1(r.png, info, &length, &exif) && exif && length > 0)
        out.exif.assign(exif, exif + length);
}

// Every pass over every row into `target` (rows of `stride` bytes). With `composite`, each row of
// B,G,R,A is composited into its place there as soon as it is read, all into the one row at
// `target`. 0; 1 on a library error; 2 when cancelled. r.rowsDone counts the rows of the last
// pass written.
int readRows(PngReader& r, const PngLayout& layout, std::uint8_t* target, std::size_t stride, LibraryDecode* composite,
             const std::atomic<bool>* cancel, std::atomic<float>* progress) {
    if (setjmp(png_jmpbuf(r.png))) return 1;
    const int passes = png_set_interlace_handling(r.png);
    for (int pass = 0; pass < passes; ++pass) {
        r.rowsDone = 0;
        for (png_uint_32 y = 0; y < layout.height; ++y) {
            if (isCancelled(cancel)) return 2;
            png_read_row(r.png, target + std::size_t(y) * stride, nullptr);
            if (composite) writeOverBorder(target, Channels::Bgr, false, rowOf(*composite, int(y)), layout.width);
            r.rowsDone = int(y) + 1;
            reportProgress(progress, (pass + double(y + 1) / layout.height) / passes);
        }
    }
    return 0;
}

// What follows the pixels (a late eXIf). A failure there leaves the picture whole.
void readEnd(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png))) return;
    png_read_end(r.png, r.endInfo);
}

}  // namespace

DecodeOutcome decodePng(const DecodeRequest& request, LibraryDecode& out) {
    PngReader r(request.bytes);
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (!r.png) return failDecode(out, DecodeOutcome::TooBig, "no memory for the PNG library");
    r.info = png_create_info_struct(r.png);
    r.endInfo = png_create_info_struct(r.png);
    if (!r.info || !r.endInfo) return failDecode(out, DecodeOutcome::TooBig, "no memory for the PNG library");

    PngLayout layout;
    if (readHeader(r, layout, out) != 0) {
        const bool limit = claimsTooMuch(request.bytes);
        return failDecode(out, limit ? DecodeOutcome::TooBig : DecodeOutcome::CannotDecode,
                          limit ? "too big: a side past " + std::to_string(kMostSide) + " pixels" : r.message);
    }
    takeExif(r, r.info, out);

    // With alpha the library's rows go through a buffer of four bytes a pixel: one row, or the
    // whole picture when seven passes fill it.
    const std::uint64_t alphaRow = std::uint64_t(layout.width) * 4;
    const std::uint64_t alphaBytes = layout.alpha ? (layout.interlaced ? alphaRow * layout.height : alphaRow) : 0;
    if (DecodeOutcome made = makeRows(out, layout.width, layout.height, request.budget, alphaBytes);
        made != DecodeOutcome::Decoded)
        return made;

    std::vector<std::uint8_t> alpha;
    std::uint8_t* target = out.rows.data();
    std::size_t stride = rowLengthOf(out);
    if (layout.alpha) {
        alpha.resize(std::size_t(alphaBytes));
        target = alpha.data();
        stride = layout.interlaced ? std::size_t(alphaRow) : 0;  // one row, written again and again
    }
    // Without seven passes, alpha rows are composited one by one through a single row.
    const bool rowByRow = layout.alpha && !layout.interlaced;
    const int status = readRows(r, layout, target, stride, rowByRow ? &out : nullptr, request.cancel, request.progress);
    if (status == 0 && layout.alpha && layout.interlaced)
        for (png_uint_32 y = 0; y < layout.height; ++y)
            writeOverBorder(target + std::size_t(y) * stride, Channels::Bgr, false, rowOf(out, int(y)), layout.width);
    if (status == 2) return failDecode(out, DecodeOutcome::Cancelled, "given up");
    if (status == 1) {
        // Seven passes cut short leave every row with holes: no picture to show.
        if (layout.interlaced)
            return failDecode(out, DecodeOutcome::CannotDecode, r.endedEarly ? "the file ends early" : r.message);
        out.orientation = readOrientationFromBlock(out.exif);
        return endPartial(out, r.rowsDone, r.endedEarly ? "the file ends early" : r.message);
    }
    readEnd(r);
    takeExif(r, r.endInfo, out);
    out.orientation = readOrientationFromBlock(out.exif);
    return DecodeOutcome::Decoded;
}

}  // namespace glimmora
