#pragma once
// One face for the decoders of every photo kind that a library decodes for the viewer (PNG, WebP,
// GIF, TIFF, HEIF and AVIF, JPEG XL): each answers "what are the pixels of these bytes?" with
// the same rows the JPEG decoder makes, plus what the caption, the upright turn and colour
// management need from the file. The loader picks the decoder by the kind sniffed from the bytes.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/colour_signals.h"
#include "base/decoded_photo.h"
#include "base/page_buffer.h"
#include "decode/pages_ahead.h"
#include "decode/sniff.h"

namespace glimmora {

// How a decode ended.
enum class DecodeOutcome {
    Decoded,       // every row written (or, with `partial`, every row the file held)
    TooBig,        // past the memory budget or the library's limits: refused before the rows
    CannotDecode,  // not a picture this decoder can give
    Cancelled,     // the caller's cancel flag was raised
};

// What a library decoder gives. The rows are those of a JPEG: three bytes a pixel, blue-green-red, top row
// first, each row padded with zero bytes to a multiple of four, from the page allocator; the
// 40-byte header describes them as a JPEG's (24 bits, biHeight = -height, biSizeImage 0).
struct LibraryDecode {
    PageBuffer rows;
    int width = 0;
    int height = 0;
    int byteSize = 0;  // row length x height, at most INT32_MAX
    BitmapInfoHeader header{};
    // The file's EXIF block from its TIFF header ("II" or "MM") on; empty when it has none.
    std::vector<std::uint8_t> exif;
    // A TIFF file is its own EXIF block (IFD0 holds the tags): then `exif` stays empty and the
    // block is the file's bytes, which the loader keeps.
    bool exifIsWholeFile = false;
    // The EXIF Orientation (1 to 8) still to apply to the rows: 1 where the library has already
    // stood the picture upright from the container's own signalling.
    int orientation = 1;
    ColourSignals colour;
    // The file ended or broke after some rows: those are shown, the rest are the border colour.
    bool partial = false;
    // Why the decode failed (or was partial), in a few words, for a line on standard error.
    std::string failure;
    // Hands out the fresh rows' pages beside the library's decode (made with the rows); stopped
    // before the rows go or leave, and first when the record goes.
    std::optional<PagesAhead> pagesAhead;
};

struct DecodeRequest {
    std::span<const std::uint8_t> bytes;  // the whole file; every read stays inside it
    std::uint64_t budget = 0;             // bytes the shown photo may take (photo_budget.h)
    const std::atomic<bool>* cancel = nullptr;  // checked between rows or frames
    std::atomic<float>* progress = nullptr;     // set to the fraction done, where the rows come in order
};

using DecodeFunction = DecodeOutcome (*)(const DecodeRequest& request, LibraryDecode& out);

struct PhotoDecoder {
    PhotoKind kind;
    const char* name;  // the kind, for messages and benchmarks
    DecodeFunction decode;
};

// The decoder of a kind; null for JPEG and bitmaps, which the loader reads through their own
// paths, for Neither, and for every kind when the decoders cannot be had.
const PhotoDecoder* decoderFor(PhotoKind kind);

// The library decoders, one a kind (photo_kinds.cpp); none in a build without their libraries.
std::span<const PhotoDecoder> libraryDecoders();

// The decoders as this program has them: linked in (photo_kinds_linked.cpp), or from the module
// that holds them and their libraries, loaded at the first photo of such a kind
// (photo_kinds_loaded.cpp). Empty when that module cannot be loaded.
std::span<const PhotoDecoder> photoDecoders();

// The decoders, one a library.
DecodeOutcome decodePng(const DecodeRequest& request, LibraryDecode& out);
DecodeOutcome decodeWebp(const DecodeRequest& request, LibraryDecode& out);
DecodeOutcome decodeGif(const DecodeRequest& request, LibraryDecode& out);
DecodeOutcome decodeTiff(const DecodeRequest& request, LibraryDecode& out);
DecodeOutcome decodeHeif(const DecodeRequest& request, LibraryDecode& out);  // HEIC and AVIF
DecodeOutcome decodeJxl(const DecodeRequest& request, LibraryDecode& out);

// Hands a library decode's rows, their description and its colour signals to the viewer's record
// of a photo (the one place that fills a DecodedPhoto from a LibraryDecode). The orientation and
// the EXIF block stay with `decode` for the loader.
void takeLibraryDecode(LibraryDecode& decode, DecodedPhoto& photo);

}  // namespace glimmora
