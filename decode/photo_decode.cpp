/*
 * Sniffs the kind of the photo's bytes and sends the record down one of three paths: the JPEG
 * decoder, the bitmap reader or a library's decoder. A path ends either in Loaded, with rows in
 * place and wholeDecode set, or in refused, which leaves neither. JPEG and library rows are stood
 * upright before wholeDecode is set, so a later load of the same bytes can take them over without
 * turning them again.
 */
#include "decode/photo_decode.h"

#include <utility>

#include "decode/bitmap_reader.h"
#include "decode/jpeg_decoder.h"
#include "decode/photo_decoder.h"
#include "decode/sniff.h"
#include "decode/upright.h"
#include "exif/orientation.h"

namespace glimmora {

const char* const kNotAPhotoText = "That's not a JPEG, PNG, WebP, GIF, TIFF, HEIF, AVIF, JPEG XL or bitmap file.";

namespace {

// A decoder's "too big: 100000 x 100000 pixels" as the screen says it.
std::string tooBigText(std::string_view reason) {
    constexpr std::string_view kPrefix = "too big: ";
    // A reason without the prefix, such as makeRows's "no memory for 9000 x 9000 pixels", goes
    // between the brackets whole.
    if (reason.substr(0, kPrefix.size()) == kPrefix) reason.remove_prefix(kPrefix.size());
    return "It is too big to show (" + std::string(reason) + ").";
}

// Gives up the rows and their flag but leaves the bytes and exifPlace alone, which the caption of
// a JPEG still needs.
LoadResult refused(DecodedPhoto& photo, LoadOutcome outcome, std::string failure) {
    photo.pixels.release();
    photo.wholeDecode = false;
    return {outcome, std::move(failure), {}};
}

LoadResult decodeJpegKind(DecodedPhoto& photo, std::uint64_t budget, PageBuffer spare,
                          const std::atomic<bool>* cancel, std::atomic<float>* progress, RowsStream* stream) {
    // The caption reads the JPEG's own bytes, whatever becomes of the decode.
    photo.exifPlace = ExifPlace::JpegBytes;
    std::string failure;
    bool tooBig = false;
    std::function<bool()> givenUp;
    // Without a flag givenUp stays an empty function. The lambda copies the pointer, so the flag
    // has to outlive the decode. Relaxed order will do, since no other data is read on the
    // strength of the flag.
    if (cancel) givenUp = [cancel] { return cancel->load(std::memory_order_relaxed); };
    if (!decodeJpeg(photo.bytes(), budget, std::move(spare), photo, &failure, givenUp, &tooBig, progress, stream)) {
        // The flag is asked before the other reasons: a decode it stopped also returns false, and
        // would otherwise come out as Ending, which closes the viewer. A decode that fails by
        // itself while the flag is up counts as given up too.
        if (cancel && cancel->load()) return refused(photo, LoadOutcome::NotShown, "given up");
        if (tooBig) return refused(photo, LoadOutcome::TooBig, tooBigText(failure));
        return refused(photo, LoadOutcome::Ending, std::move(failure));
    }
    // Shown as the camera was held; Rotate then turns this upright picture.
    standUpright(photo, readOrientation(photo.bytes()));
    photo.wholeDecode = true;
    return {LoadOutcome::Loaded, {}, {}};
}

LoadResult readBitmapKind(DecodedPhoto& photo, std::uint64_t budget) {
    // Tells the two failures apart: text here means the bitmap is past the budget, no text means
    // its form is not read.
    std::string tooBig;
    std::optional<BitmapImage> image = readBitmap(photo.bytes(), budget, &tooBig);
    if (!image) {
        if (!tooBig.empty()) return refused(photo, LoadOutcome::TooBig, tooBigText(tooBig));
        return refused(photo, LoadOutcome::NotShown,
                       "That bitmap is of a form Glimmora does not read (compressed, or damaged).");
    }
    photo.header = image->header;
    photo.pixels = std::move(image->pixels);
    photo.width = image->width;
    photo.height = image->height;
    // The rows as stored are the whole decode: a reload of the same bytes takes them, turned or not.
    photo.wholeDecode = true;
    return {LoadOutcome::Loaded, {}, {}};
}

LoadResult decodeLibraryKind(PhotoKind kind, DecodedPhoto& photo, std::uint64_t budget,
                             const std::atomic<bool>* cancel, std::atomic<float>* progress) {
    const PhotoDecoder* decoder = decoderFor(kind);
    if (!decoder)
        return refused(photo, LoadOutcome::NotShown,
                       std::string("This Glimmora does not read ") + photoKindName(kind) + " files.");
    LibraryDecode decoded;
    // The failing cases return before the rows are handed over, so whatever was made stays in
    // `decoded` and goes with it.
    switch (decoder->decode(DecodeRequest{photo.bytes(), budget, cancel, progress}, decoded)) {
    case DecodeOutcome::Decoded:
        break;
    case DecodeOutcome::TooBig:
        return refused(photo, LoadOutcome::TooBig, tooBigText(decoded.failure));
    case DecodeOutcome::Cancelled:
        return refused(photo, LoadOutcome::NotShown, "given up");
    case DecodeOutcome::CannotDecode:
        return refused(photo, LoadOutcome::NotShown, "It cannot be decoded (" + decoded.failure + ").");
    }
    // Has to come before standUpright, which works on the photo's rows. The EXIF block and the
    // orientation are still in `decoded` afterwards.
    takeLibraryDecode(decoded, photo);
    // A TIFF file is its own EXIF block; other containers hand theirs on from its TIFF header.
    if (decoded.exifIsWholeFile) {
        photo.exifPlace = ExifPlace::WholeFile;
    } else if (!decoded.exif.empty()) {
        photo.exifPlace = ExifPlace::Block;
        photo.exifBlock = std::move(decoded.exif);
    }
    standUpright(photo, decoded.orientation);
    photo.wholeDecode = true;
    // A partial picture keeps wholeDecode: it is everything these bytes give, and decoding them
    // again would give no more.
    if (decoded.partial) photo.partial = decoded.failure;
    return {LoadOutcome::Loaded, {}, photo.partial};
}

}  // namespace

LoadResult decodePhoto(DecodedPhoto& photo, std::uint64_t budget, PageBuffer spare, const std::atomic<bool>* cancel,
                       std::atomic<float>* progress, RowsStream* stream) {
    // Only a JPEG's rows are shown as they are written.
    photo.streamNumber = 0;
    const PhotoKind kind = sniffPhoto(photo.bytes());
    if (kind == PhotoKind::Jpeg) return decodeJpegKind(photo, budget, std::move(spare), cancel, progress, stream);
    // Given back before another kind's rows are allocated: the load's budget already counts these
    // pages as free.
    spare.release();
    switch (kind) {
    case PhotoKind::Jpeg:
        break;
    case PhotoKind::Bitmap:
        return readBitmapKind(photo, budget);
    case PhotoKind::Neither:
        return refused(photo, LoadOutcome::NotShown, kNotAPhotoText);
    case PhotoKind::Png:
    case PhotoKind::Webp:
    case PhotoKind::Gif:
    case PhotoKind::Tiff:
    case PhotoKind::Heif:
    case PhotoKind::Avif:
    case PhotoKind::Jxl:
        return decodeLibraryKind(kind, photo, budget, cancel, progress);
    }
    return refused(photo, LoadOutcome::NotShown, kNotAPhotoText);
}

}  // namespace glimmora
