// HEIC and AVIF through libheif (HEVC through libde265, AV1 through dav1d, both inside Debian's
// libheif): the primary image, with its rotation, mirror and crop boxes applied by the library,
// so no EXIF Orientation is left to apply (the format makes those boxes the only orientation to
// honour; cameras that write both write the same turn twice). Samples of more than 8 bits are
// reduced by the library's own conversion (convert_hdr_to_8bit); alpha is composited over the
// border colour.
#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "decode/heif_codec_sizes.h"
#include "decode/photo_decoder.h"
#include "decode/photo_rows.h"

namespace glimmora {
namespace {

// The library refuses a side past this before it reads further (its own default, kept explicit);
// the budget weighs the area.
constexpr int kMostSide = 32768;

struct ContextFreer {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFreer {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFreer {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFreer {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
struct NclxFreer {
    void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};

DecodeOutcome failWith(LibraryDecode& out, const heif_error& error) {
    const bool tooBig = error.code == heif_error_Memory_allocation_error ||
                        error.subcode == heif_suberror_Security_limit_exceeded;
    return failDecode(out, tooBig ? DecodeOutcome::TooBig : DecodeOutcome::CannotDecode,
                      error.message && error.message[0] ? error.message : "cannot decode");
}

// The first EXIF block: the item starts with a 4-byte big-endian offset from its end to the TIFF
// header.
std::vector<std::uint8_t> exifBlock(const heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) return {};
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size < 4) return {};
    std::vector<std::uint8_t> item(size);
    if (heif_image_handle_get_metadata(handle, id, item.data()).code != heif_error_Ok) return {};
    const std::uint64_t offset = std::uint64_t(item[0]) << 24 | std::uint64_t(item[1]) << 16 |
                                 std::uint64_t(item[2]) << 8 | item[3];
    if (offset > size - 4) return {};
    return {item.begin() + std::ptrdiff_t(4 + offset), item.end()};
}

void readColour(const heif_image_handle* handle, ColourSignals& colour) {
    const std::size_t iccSize = heif_image_handle_get_raw_color_profile_size(handle);
    if (iccSize > 0) {
        colour.iccProfile.resize(iccSize);
        if (heif_image_handle_get_raw_color_profile(handle, colour.iccProfile.data()).code != heif_error_Ok)
            colour.iccProfile.clear();
    }
    heif_color_profile_nclx* raw = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &raw);
    // Freed whatever the call answered: the library may make the record and still report an error.
    std::unique_ptr<heif_color_profile_nclx, NclxFreer> nclx(raw);
    if (error.code == heif_error_Ok && nclx) {
        colour.hasNclx = true;
        colour.colourPrimaries = std::uint16_t(nclx->color_primaries);
        colour.transferCharacteristics = std::uint16_t(nclx->transfer_characteristics);
        colour.matrixCoefficients = std::uint16_t(nclx->matrix_coefficients);
        colour.fullRange = nclx->full_range_flag != 0;
    }
}

}  // namespace

DecodeOutcome decodeHeif(const DecodeRequest& request, LibraryDecode& out) {
    std::unique_ptr<heif_context, ContextFreer> context(heif_context_alloc());
    if (!context) return failDecode(out, DecodeOutcome::TooBig, "no memory for the HEIF library");
    heif_context_set_maximum_image_size_limit(context.get(), kMostSide);
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), request.bytes.data(),
                                                                  request.bytes.size(), nullptr);
    if (error.code != heif_error_Ok) return failWith(out, error);
    heif_image_handle* rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok) return failWith(out, error);
    std::unique_ptr<heif_image_handle, HandleFreer> handle(rawHandle);

    out.exif = exifBlock(handle.get());
    readColour(handle.get(), out.colour);
    out.orientation = 1;

    // The size once the boxes are applied.
    const int handleWidth = heif_image_handle_get_width(handle.get());
    const int handleHeight = heif_image_handle_get_height(handle.get());
    if (handleWidth <= 0 || handleHeight <= 0) return failDecode(out, DecodeOutcome::CannotDecode, "no pixels");
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8;
    // What the library holds while it decodes: the codec's planes (4:4:4 at most, two bytes a
    // sample past 8 bits, and an alpha plane), a deep picture's 16-bit RGB(A) on the way to 8 bits,
    // and the interleaved 8-bit picture copied into the rows.
    const std::uint64_t pixels = std::uint64_t(handleWidth) * std::uint64_t(handleHeight);
    const std::uint64_t channels = alpha ? 4 : 3;
    const std::uint64_t libraryBytes =
        pixels * channels * (deep ? 2 : 1) + (deep ? pixels * channels * 2 : 0) + pixels * channels;
    if (!fitsBudget(std::uint64_t(handleWidth), std::uint64_t(handleHeight), request.budget, libraryBytes))
        return failDecode(out, DecodeOutcome::TooBig,
                          "too big: " + std::to_string(handleWidth) + " x " + std::to_string(handleHeight) + " pixels");
    // A grid or overlay is made at the size its descriptor states, whatever the size box says.
    const PictureSize derived = derivedImageSize(request.bytes);
    if (derived.width * derived.height > pixels &&
        !fitsBudget(derived.width, derived.height, request.budget, derived.width * derived.height * channels))
        return failDecode(out, DecodeOutcome::TooBig,
                          "too big: assembled as " + std::to_string(derived.width) + " x " +
                              std::to_string(derived.height) + " pixels");
    // The HEVC codec makes its pictures as its parameter sets say, whatever the boxes state: one
    // that would not fit the budget as a photo of its own is refused before the codec sees it.
    const PictureSize coded = largestHevcPicture(request.bytes);
    if (coded.width * coded.height > pixels &&
        !fitsBudget(coded.width, coded.height, request.budget,
                    coded.width * coded.height * channels * (deep ? 4 : 2)))
        return failDecode(out, DecodeOutcome::TooBig,
                          "too big: coded as " + std::to_string(coded.width) + " x " + std::to_string(coded.height) +
                              " pixels");
    if (isCancelled(request.cancel)) return failDecode(out, DecodeOutcome::Cancelled, "given up");

    // The rows are made before the library's decode so that their fresh pages are handed out beside
    // it; a picture that comes out at another size than the handle said gets rows of its size below.
    if (DecodeOutcome made = makeRows(out, std::uint64_t(handleWidth), std::uint64_t(handleHeight), request.budget,
                                      libraryBytes);
        made != DecodeOutcome::Decoded)
        return made;

    std::unique_ptr<heif_decoding_options, OptionsFreer> options(heif_decoding_options_alloc());
    if (!options) return failDecode(out, DecodeOutcome::TooBig, "no memory for the HEIF library");
    options->convert_hdr_to_8bit = 1;
    heif_image* rawImage = nullptr;
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    if (error.code != heif_error_Ok) return failWith(out, error);
    std::unique_ptr<heif_image, ImageFreer> image(rawImage);
    if (isCancelled(request.cancel)) return failDecode(out, DecodeOutcome::Cancelled, "given up");

    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || width <= 0 || height <= 0 || stride < width * int(channels) ||
        heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
        return failDecode(out, DecodeOutcome::CannotDecode, "the library gave no 8-bit picture");
    if (width != out.width || height != out.height) {
        out.pagesAhead.reset();
        out.rows.release();
        if (DecodeOutcome made = makeRows(out, std::uint64_t(width), std::uint64_t(height), request.budget, libraryBytes);
            made != DecodeOutcome::Decoded)
            return made;
    }
    const bool premultiplied = alpha && heif_image_is_premultiplied_alpha(image.get());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = plane + std::size_t(y) * std::size_t(stride);
        if (alpha)
            writeOverBorder(source, Channels::Rgb, premultiplied, rowOf(out, y), std::size_t(width));
        else
            writeOpaque(source, Channels::Rgb, rowOf(out, y), std::size_t(width));
    }
    return DecodeOutcome::Decoded;
}

}  // namespace glimmora
