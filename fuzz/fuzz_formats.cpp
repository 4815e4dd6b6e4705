// The library decoders (PNG, WebP, GIF, TIFF, HEIF, AVIF, JPEG XL) as the loader calls them:
// the kind sniffed from the bytes, the decoder of that kind within a memory budget, then the
// caption and orientation read from the EXIF block it hands on; then the loader's own decode of
// the same bytes (decodePhoto: the dispatch by kind, the rows handed to the shown photo's record,
// stood upright), which must agree. Built once a kind
// (GLIMMORA_FUZZ_KIND), so that each has its own campaign and corpus; bytes of another kind are
// skipped. A decode ends one of two ways: rows of the size announced, pads zero, described as a
// JPEG's; or a refusal holding no rows. Anything else, and any read or write outside a buffer, is
// a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/viewer_state.h"
#include "base/decoded_photo.h"
#include "decode/photo_decode.h"
#include "decode/photo_decoder.h"
#include "decode/sniff.h"
#include "exif/caption.h"
#include "exif/orientation.h"

namespace {

using glimmora::PhotoKind;

// Pictures larger than this are refused by the budget: they would only slow the run down. The
// budget's refusal of larger ones is the unit tests' to show.
constexpr std::uint64_t kBudget = std::uint64_t(48) << 20;

// The loader's decode of the bytes as a file's: shown exactly when the decoder decodes them, its
// rows then as large as the upright picture needs and every byte of them readable; no rows
// otherwise.
void checkLoadersDecode(std::span<const std::uint8_t> bytes, bool decodes) {
    using namespace glimmora;
    DecodedPhoto shown;
    shown.fileBytes = PageBuffer::allocate(bytes.size());
    if (!shown.fileBytes) return;
    std::copy(bytes.begin(), bytes.end(), shown.fileBytes.data());
    shown.fileSize = std::uint32_t(bytes.size());
    const LoadResult result = decodePhoto(shown, kBudget, {});
    if ((result.outcome == LoadOutcome::Loaded) != decodes) std::abort();
    if (result.outcome != LoadOutcome::Loaded) {
        if (shown.pixels || result.failure.empty()) std::abort();
        return;
    }
    const std::size_t rowLength = (std::size_t(shown.width) * 3 + 3) & ~std::size_t(3);
    if (!shown.pixels || !shown.wholeDecode || shown.width <= 0 || shown.height <= 0 ||
        shown.pixels.size() < rowLength * std::size_t(shown.height) || shown.header.biWidth != shown.width ||
        shown.header.biHeight != -shown.height)
        std::abort();
    unsigned sum = 0;
    for (std::size_t i = 0; i < rowLength * std::size_t(shown.height); ++i) sum += shown.pixels.data()[i];
    if (sum == 1) std::abort();  // never: keeps the reads
}

}  // namespace

// libheif 1.15's AV1 decoder (dav1d) leaks 40 bytes on some broken files
// (fuzz/regressions/avif/leak-libdav1d-*): a library's own, not ours to fix. Leaks whose
// allocation lies inside libdav1d are not reported; every other is.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdav1d.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glimmora;
    const std::span<const std::uint8_t> bytes(data, size);
    const PhotoKind kind = sniffPhoto(bytes);
    if (kind != PhotoKind::GLIMMORA_FUZZ_KIND) return 0;
    const PhotoDecoder* decoder = decoderFor(kind);
    if (!decoder) std::abort();

    LibraryDecode photo;
    const DecodeOutcome outcome = decoder->decode(DecodeRequest{bytes, kBudget, nullptr}, photo);
    checkLoadersDecode(bytes, outcome == DecodeOutcome::Decoded);
    if (outcome != DecodeOutcome::Decoded) {
        if (photo.rows || outcome == DecodeOutcome::Cancelled) std::abort();
        return 0;
    }
    const std::size_t rowLength = (std::size_t(photo.width) * 3 + 3) & ~std::size_t(3);
    if (!photo.rows || photo.width <= 0 || photo.height <= 0 ||
        std::size_t(photo.byteSize) != rowLength * std::size_t(photo.height) ||
        photo.rows.size() < std::size_t(photo.byteSize) || photo.header.biWidth != photo.width ||
        photo.header.biHeight != -photo.height || photo.header.biBitCount != 24 || photo.orientation < 1 ||
        photo.orientation > 8 || (photo.exifIsWholeFile && !photo.exif.empty()))
        std::abort();
    // Every byte of the rows is read (a sanitizer sees any that is not there); pads are zero.
    unsigned sum = 0;
    for (int y = 0; y < photo.height; ++y) {
        const std::uint8_t* row = photo.rows.data() + std::size_t(y) * rowLength;
        for (std::size_t i = 0; i < std::size_t(photo.width) * 3; ++i) sum += row[i];
        for (std::size_t i = std::size_t(photo.width) * 3; i < rowLength; ++i)
            if (row[i] != 0) std::abort();
    }
    if (sum == 1) std::abort();  // never: keeps the reads

    const std::span<const std::uint8_t> block = photo.exifIsWholeFile ? bytes : std::span<const std::uint8_t>(photo.exif);
    if (readOrientationFromBlock(block) < 1) std::abort();
    static auto state = std::make_unique<ViewerState>();
    for (int i = 0; i < kCaptionFieldCount; ++i) state->settings.captionFields.flag(i) = 1;
    std::fill_n(state->captionText.begin(), kCaptionLength, ' ');
    buildCaptionFromBlock(state->settings.captionFields, block, state->captionText);
    if (state->captionText[kCaptionLength] != '\0') std::abort();
    return 0;
}
