// The library decoders (PNG, WebP, GIF, TIFF, HEIF, AVIF, JPEG XL) as the loader will call them:
// the kind sniffed from the bytes, the decoder of that kind within a memory budget, then the
// caption and orientation read from the EXIF block it hands on. Built once a kind
// (GLIMMORA_FUZZ_KIND), so that each has its own campaign and corpus; bytes of another kind are
// skipped. A decode ends one of two ways: rows of the size announced, pads zero, described as a
// JPEG's; or a refusal holding no rows. Anything else, and any read or write outside a buffer, is
// a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/viewer_state.h"
#include "decode/photo_decoder.h"
#include "decode/sniff.h"
#include "exif/caption.h"
#include "exif/orientation.h"

namespace {

using glimmora::PhotoKind;

// Pictures larger than this are refused by the budget: they would only slow the run down. The
// budget's refusal of larger ones is the unit tests' to show.
constexpr std::uint64_t kBudget = std::uint64_t(48) << 20;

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
