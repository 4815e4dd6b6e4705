// Each library decoder against the same library's own command-line decoder (or, for PNG and GIF,
// lossless formats, a decoder of the same pixels), exactly: a fixture a kind and variant. The
// reference tools run in the native build only, and a row is skipped when its tool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/decode/formats_test_support.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::Alpha;
using testing::Reduce;

// How the reference pixels of a fixture are made: a shell command from IN (the fixture) to the
// file OUT in a scratch folder, read as Netpbm, or as the RGBA TIFF that tiff2rgba writes.
struct Reference {
    const char* tool;     // needed on the PATH
    const char* command;  // IN and OUT stand for the paths
    bool rgbaTiff = false;
};

const Reference kPng{"pngtopam", "pngtopam -alphapam IN > OUT"};
const Reference kWebp{"dwebp", "dwebp -quiet -pam IN -o OUT"};
// dwebp reads no animation: the first frame alone, as webpmux takes it out.
const Reference kWebpFirstFrame{"webpmux", "webpmux -get frame 1 IN -o OUT.webp 2>/dev/null && dwebp -quiet -pam OUT.webp -o OUT"};
// The first image flattened onto a transparent screen of the file's size.
const Reference kGif{"convert", "convert 'IN[0]' -background none -flatten -depth 8 pam:OUT"};
const Reference kTiff{"tiff2rgba", "tiff2rgba -c none IN OUT", true};
const Reference kHeif{"heif-convert", "heif-convert --quiet IN OUT.png >/dev/null && pngtopam -alphapam OUT.png > OUT"};
const Reference kJxl{"djxl", "djxl IN OUT.png >/dev/null 2>&1 && pngtopam -alphapam OUT.png > OUT"};

struct Case {
    const char* fixture;
    Reference reference;
    Reduce reduce = Reduce::Round;
    Alpha alpha = Alpha::Straight;
};

const Case kCases[] = {
    {"png_rgb8.png", kPng},
    {"png_rgb16.png", kPng},  // png_set_scale_16 rounds v * 255 / 65535
    {"png_palette.png", kPng},
    {"png_palette_trns.png", kPng},
    {"png_grey.png", kPng},
    {"png_grey4.png", kPng},
    {"png_alpha.png", kPng},
    {"png_alpha16.png", kPng},
    {"png_interlaced.png", kPng},
    {"png_interlaced_alpha.png", kPng},
    {"webp_lossy.webp", kWebp},
    {"webp_lossless.webp", kWebp},
    {"webp_alpha.webp", kWebp},
    {"webp_alpha_lossless.webp", kWebp},
    {"webp_animated.webp", kWebpFirstFrame},
    {"gif_still.gif", kGif},
    {"gif_interlaced.gif", kGif},
    {"gif_transparent.gif", kGif},
    {"gif_animated.gif", kGif},
    {"gif_offset.gif", kGif},
    {"tiff_rgb.tif", kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_rgb16.tif", kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_cmyk.tif", kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_lzw.tif", kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_two_pages.tif", kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_grey_deflate.tif", kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_tiled.tif", kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_alpha.tif", kTiff, Reduce::Round, Alpha::Premultiplied},
    // heif-convert writes more than 8 bits as 16 (the sample repeated into the low bits), whose
    // high byte is the library's own reduction to 8.
    {"heic_8bit.heic", kHeif},
    {"heic_10bit.heic", kHeif, Reduce::HighByte},
    {"heic_alpha.heic", kHeif},
    {"heic_rotated.heic", kHeif},
    {"heic_rotated_mirrored.heic", kHeif},
    {"avif_8bit.avif", kHeif},
    {"avif_10bit.avif", kHeif, Reduce::HighByte},
    {"avif_avifenc.avif", kHeif},
    {"jxl_lossless.jxl", kJxl},
    {"jxl_lossy.jxl", kJxl},
    {"jxl_alpha.jxl", kJxl},
    {"jxl_exif.jxl", kJxl},
};

TEST(FormatDecoders, RowsEqualTheLibrarysOwnDecoder) {
    if (!testing::hostToolsAllowed()) GTEST_SKIP() << "the reference decoders run in the native build";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fixture);
        if (!testing::toolInstalled(c.reference.tool)) {
            ADD_FAILURE() << c.reference.tool << " is not installed (scripts/install-deps.sh)";
            continue;
        }
        testing::ScratchFolder scratch;
        std::string command = c.reference.command;
        auto replace = [&](const std::string& from, const std::string& to) {
            for (std::size_t at = command.find(from); at != std::string::npos; at = command.find(from, at + to.size()))
                command.replace(at, from.size(), to);
        };
        replace("IN", testing::formatFixturePath(c.fixture));
        replace("OUT", scratch / "reference");
        ASSERT_TRUE(testing::run(command)) << command;
        const testing::Samples reference = c.reference.rgbaTiff
                                               ? testing::readRgbaTiff(scratch / "reference")
                                               : testing::readNetpbm(testing::readFile(scratch / "reference"));
        ASSERT_GT(reference.width, 0);

        LibraryDecode photo;
        ASSERT_EQ(testing::decodeAny(testing::formatFixture(c.fixture), photo), DecodeOutcome::Decoded) << photo.failure;
        EXPECT_FALSE(photo.partial);
        ASSERT_EQ(photo.width, reference.width);
        ASSERT_EQ(photo.height, reference.height);
        EXPECT_EQ(photo.header.biSize, 40u);
        EXPECT_EQ(photo.header.biWidth, photo.width);
        EXPECT_EQ(photo.header.biHeight, -photo.height);
        EXPECT_EQ(photo.header.biPlanes, 1);
        EXPECT_EQ(photo.header.biBitCount, 24);
        EXPECT_EQ(photo.header.biCompression, 0u);
        EXPECT_EQ(photo.header.biSizeImage, 0u);
        const std::vector<std::uint8_t> expected = testing::expectedRows(reference, c.reduce, c.alpha);
        ASSERT_EQ(std::size_t(photo.byteSize), expected.size());
        ASSERT_GE(photo.rows.size(), expected.size());
        const auto [mismatch, _] = std::mismatch(expected.begin(), expected.end(), photo.rows.data());
        EXPECT_TRUE(mismatch == expected.end())
            << "first difference at byte " << (mismatch - expected.begin()) << " of " << expected.size();
    }
}

}  // namespace
}  // namespace glimmora
