// TIFF through libtiff's RGBA interface, which reads every photometric interpretation it knows
// (RGB, greys, palettes, CMYK, YCbCr, CIE Lab) at any depth it knows, reduces 16-bit samples
// with its own table and gives associated (premultiplied) alpha; that is composited over the
// border colour. The first page (directory) only. Rows come in the stored order: the Orientation
// tag is left to the upright turn, as a JPEG's EXIF Orientation is. The file's own IFD0 is its
// EXIF block. Read in bands of whole strips or tiles, so that no picture-sized buffer is made
// besides the rows.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "decode/photo_decoder.h"
#include "decode/photo_rows.h"
#include "exif/orientation.h"

namespace glimmora {
namespace {

// Rows converted in one call at least, rounded up to whole strips or tiles.
constexpr std::uint32_t kBandRows = 64;

struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    std::uint64_t position = 0;
    std::string error;  // the library's first error message
};

tmsize_t readProc(thandle_t handle, void* out, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(handle);
    if (size <= 0 || f->position >= f->bytes.size()) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(size), f->bytes.size() - f->position);
    std::memcpy(out, f->bytes.data() + f->position, std::size_t(n));
    f->position += n;
    return tmsize_t(n);
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(handle);
    std::uint64_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? f->bytes.size() : 0;
    // Past the end is allowed (reads there give nothing); a wrap is not.
    if (offset > UINT64_MAX - base) return toff_t(-1);
    f->position = base + offset;
    return f->position;
}
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
// The bytes are already in memory: the library reads uncompressed strips from them in place.
int mapProc(thandle_t handle, void** base, toff_t* size) {
    auto* f = static_cast<MemoryFile*>(handle);
    *base = const_cast<std::uint8_t*>(f->bytes.data());
    *size = f->bytes.size();
    return 1;
}
void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto* f = static_cast<MemoryFile*>(user);
    if (f->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        f->error = std::string(module ? module : "TIFF") + ": " + text;
    }
    return 1;  // handled: nothing reaches the library's global handler (standard error)
}
int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFreer {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// Ends the RGBA reader in every case.
struct RgbaImage {
    TIFFRGBAImage image{};
    bool begun = false;
    RgbaImage() = default;
    RgbaImage(const RgbaImage&) = delete;
    RgbaImage& operator=(const RgbaImage&) = delete;
    ~RgbaImage() {
        if (begun) TIFFRGBAImageEnd(&image);
    }
};

std::string failureOf(const MemoryFile& f, const char* fallback) { return f.error.empty() ? fallback : f.error; }

}  // namespace

DecodeOutcome decodeTiff(const DecodeRequest& request, LibraryDecode& out) {
    MemoryFile file{request.bytes, 0, {}};
    std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options) return failDecode(out, DecodeOutcome::TooBig, "no memory for the TIFF library");
    // No single buffer of the library's may pass the photo's own budget: a strip or tile that
    // claims more is refused before it is made.
    const std::uint64_t mostAlloc = std::min<std::uint64_t>(request.budget, std::uint64_t(INT64_MAX));
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(mostAlloc));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &file);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("photo", "rm", &file, readProc, writeProc, seekProc,
                                                            closeProc, sizeProc, mapProc, unmapProc, options.get()));
    if (!tif) return failDecode(out, DecodeOutcome::CannotDecode, failureOf(file, "not a TIFF file"));

    // The file is its own EXIF block; the loader reads the caption from its bytes.
    out.exifIsWholeFile = true;
    out.orientation = readOrientationFromBlock(request.bytes);
    std::uint32_t profileLength = 0;
    void* profile = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &profileLength, &profile) && profile)
        out.colour.iccProfile.assign(static_cast<std::uint8_t*>(profile),
                                     static_cast<std::uint8_t*>(profile) + profileLength);

    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), message))
        return failDecode(out, DecodeOutcome::CannotDecode, message[0] ? message : "a layout the library cannot read");
    RgbaImage rgba;
    if (!TIFFRGBAImageBegin(&rgba.image, tif.get(), 1, message))
        return failDecode(out, DecodeOutcome::CannotDecode, failureOf(file, message));
    rgba.begun = true;
    // The stored order, top row first: no flip of the library's.
    rgba.image.req_orientation = rgba.image.orientation;

    // Bands of whole strips (or rows of tiles): each read once.
    std::uint32_t unitRows = 0;
    std::uint64_t unitBytes = 0;
    if (TIFFIsTiled(tif.get())) {
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &unitRows);
        unitBytes = std::uint64_t(TIFFTileSize64(tif.get()));
    } else {
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &unitRows);
        unitBytes = std::uint64_t(TIFFStripSize64(tif.get()));
    }
    const std::uint32_t width = rgba.image.width, height = rgba.image.height;
    unitRows = std::clamp<std::uint32_t>(unitRows, 1, std::max<std::uint32_t>(height, 1));
    const std::uint32_t bandRows = std::min(height, (kBandRows + unitRows - 1) / unitRows * unitRows);
    const std::uint64_t bandBytes = std::uint64_t(width) * bandRows * 4;
    if (DecodeOutcome made = makeRows(out, width, height, request.budget, bandBytes + unitBytes);
        made != DecodeOutcome::Decoded)
        return made;

    std::vector<std::uint32_t> band(std::size_t(width) * bandRows);
    // Without alpha the library writes 255 there: no compositing to do.
    const bool opaque = rgba.image.alpha == 0;
    for (std::uint32_t y = 0; y < height; y += bandRows) {
        if (isCancelled(request.cancel)) return failDecode(out, DecodeOutcome::Cancelled, "given up");
        const std::uint32_t rows = std::min(bandRows, height - y);
        rgba.image.row_offset = int(y);
        rgba.image.col_offset = 0;
        if (!TIFFRGBAImageGet(&rgba.image, band.data(), width, rows))
            return endPartial(out, int(y), failureOf(file, "cannot read the pixels"));
        // Each pixel a word of R | G << 8 | B << 16 | A << 24: bytes R, G, B, A in memory order on
        // the little-endian machines this runs on.
        for (std::uint32_t i = 0; i < rows; ++i) {
            const auto* source = reinterpret_cast<const std::uint8_t*>(band.data() + std::size_t(i) * width);
            if (opaque)
                writeOpaqueFromFour(source, Channels::Rgb, rowOf(out, int(y + i)), width);
            else
                writeOverBorder(source, Channels::Rgb, true, rowOf(out, int(y + i)), width);
        }
        reportProgress(request.progress, double(y + rows) / height);
    }
    return DecodeOutcome::Decoded;
}

}  // namespace glimmora
