#pragma once
// A decoded photo: the file's bytes and the pixel rows made from them, with their description.
// One record type serves the photo shown, the decode a reload keeps and the photo decoded ahead;
// a record is moved whole from one place to the next, never copied field by field. decode/ writes
// it; display/ reads the rows.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/page_buffer.h"
#include "base/prepared_frame.h"

namespace glimmora {

// The 40-byte description of pixel rows, as the DIB calls read it.
struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // negative: rows stored top row first
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// The description of width x height pixels of three bytes, B, G, R, top row first, each row padded
// to whole 32-bit words: what every decoder but the bitmap reader produces.
constexpr BitmapInfoHeader bgrRowsHeader(int width, int height) {
    BitmapInfoHeader h;
    h.biSize = sizeof(BitmapInfoHeader);
    h.biWidth = width;
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    return h;
}

// What a photo's decoded rows hold: three channels, or one grey channel widened to three equal
// bytes (a grey JPEG). A grey profile fits only grey rows; an RGB profile fits both.
enum class PhotoChannels { Colour, Grey };

// The colours of the rows as the file means them, and their conversion to the screen's. Every
// decoder fills `icc` and `channels`; the load (or the worker, for a photo decoded ahead) resolves
// `transform` through the colour engine (colour/photo_colour.h).
struct PhotoColour {
    // The ICC profile the rows are in: the file's own (a JPEG's APP2 chunks, PNG's iCCP, WebP's
    // ICCP, TIFF's ICC tag, HEIF's colr box...), or one made from the file's other colour
    // signalling (colour/signalled_profile.h: PNG's gAMA and cHRM, CICP code points). Empty for
    // sRGB, which is also what a photo without any signalling is.
    std::vector<std::uint8_t> icc;
    PhotoChannels channels = PhotoChannels::Colour;
    // Null: the rows are shown exactly as decoded (sRGB on an sRGB screen, a profile equivalent
    // to the screen's). The rows themselves are never converted; the frame is, where drawn.
    std::shared_ptr<const ColourTransform> transform;
};
// Where the caption's EXIF block lies: a JPEG's among the segments of its bytes, another
// container's in exifBlock (from its TIFF header on), a TIFF file's in its own bytes. None for a
// bitmap and for a photo that is not shown.
enum class ExifPlace { None, JpegBytes, Block, WholeFile };

struct DecodedPhoto {
    PageBuffer fileBytes;
    std::uint32_t fileSize = 0;  // the bytes of fileBytes that the file holds

    // The rows and what they are: `header` describes `pixels`, which hold at least those rows.
    // A load that finds nothing keeps width and height (the layout of an empty frame uses them).
    PageBuffer pixels;
    int width = 0;
    int height = 0;
    BitmapInfoHeader header{};
    // The pixels are the whole decode of fileBytes, upright as shown: a reload that reads the very
    // same bytes takes them instead of decoding.
    bool wholeDecode = false;
    // The rows of a photo that is not a whole decode (a bitmap's), turned by 180 degrees.
    PageBuffer turnedCopy;
    PhotoColour colour;
    ExifPlace exifPlace = ExifPlace::None;
    std::vector<std::uint8_t> exifBlock;
    // The file ended or broke after some rows: why, for the line on standard error. The rows it
    // did not hold are in the border colour.
    std::string partial;
    // Why the photo the list names is not shown, as the screen says it; empty while it is shown.
    // Tintor and the caption act only on a photo that is shown.
    std::string notShown;
    // Its frame made ahead of time (display/frame_ahead.h), valid only for the view its key names.
    PreparedFrame frame;
    // The publication (base/rows_stream.h) these rows were decoded under, for the frame the
    // window's thread stretched from them meanwhile; 0 for rows no one saw being written.
    std::uint64_t streamNumber = 0;

    // The file's bytes, never more than the buffer holds.
    std::span<const std::uint8_t> bytes() const {
        if (!fileBytes) return {};
        return fileBytes.bytes().first(fileSize < fileBytes.size() ? fileSize : fileBytes.size());
    }
    bool hasWholeDecode() const { return wholeDecode && pixels; }
    // The rows to show, upright or turned. A whole decode is never turned itself: Rotate reads it
    // turned where it lies (display/frame_ahead.h), so the turned copy is only other rows'.
    const PageBuffer& shownRows(bool rotated) const { return rotated ? turnedCopy : pixels; }
};

}  // namespace glimmora
