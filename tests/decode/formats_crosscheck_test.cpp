// Each library decoder against the same library's own command-line decoder (or, for PNG and GIF,
// lossless formats, a decoder of the same pixels), exactly: a fixture a kind and variant. The
// reference tools run in the native build only, which also checks that they still give the rows
// kept in the table as digests; every build, the Windows one under Wine included, checks its own
// decodes against those digests.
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
    std::uint64_t rows;  // rowsDigest of the reference's expected rows
    Reference reference;
    Reduce reduce = Reduce::Round;
    Alpha alpha = Alpha::Straight;
};

const Case kCases[] = {
    {"png_rgb8.png", 0xfbf73fd484ac4894, kPng},
    {"png_rgb16.png", 0x2042ae3ba9b73a31, kPng},  // png_set_scale_16 rounds v * 255 / 65535
    {"png_palette.png", 0x47510d2a87fc1e1f, kPng},
    {"png_palette_trns.png", 0x189e087faba43dad, kPng},
    {"png_grey.png", 0x1c85c47268f512bd, kPng},
    {"png_grey4.png", 0xac7a4bad072e1792, kPng},
    {"png_alpha.png", 0x11c249c6b1cde106, kPng},
    {"png_alpha16.png", 0xebdd51de1a1a2676, kPng},
    {"png_interlaced.png", 0xfbf73fd484ac4894, kPng},
    {"png_interlaced_alpha.png", 0x11c249c6b1cde106, kPng},
    {"webp_lossy.webp", 0x656fc81174423c91, kWebp},
    {"webp_lossless.webp", 0xfbf73fd484ac4894, kWebp},
    {"webp_alpha.webp", 0x7aee4e42e1c703ea, kWebp},
    {"webp_alpha_lossless.webp", 0x11c249c6b1cde106, kWebp},
    {"webp_animated.webp", 0xfbf73fd484ac4894, kWebpFirstFrame},
    {"gif_still.gif", 0x6a7120c9071bae26, kGif},
    {"gif_interlaced.gif", 0x6a7120c9071bae26, kGif},
    {"gif_transparent.gif", 0x5b6a2bd23608f140, kGif},
    {"gif_animated.gif", 0x6a7120c9071bae26, kGif},
    {"gif_offset.gif", 0x7a56f9114a083f4, kGif},
    {"tiff_rgb.tif", 0xfbf73fd484ac4894, kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_rgb16.tif", 0x2042ae3ba9b73a31, kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_cmyk.tif", 0x9cefd803c2419b85, kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_lzw.tif", 0xfbf73fd484ac4894, kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_two_pages.tif", 0xfbf73fd484ac4894, kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_grey_deflate.tif", 0xf43f4849baeabe72, kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_tiled.tif", 0xfbf73fd484ac4894, kTiff, Reduce::Round, Alpha::Premultiplied},
    {"tiff_alpha.tif", 0xc544cff27abafba8, kTiff, Reduce::Round, Alpha::Premultiplied},
    // heif-convert writes more than 8 bits as 16 (the sample repeated into the low bits), whose
    // high byte is the library's own reduction to 8.
    {"heic_8bit.heic", 0xd1ca9214aae5786d, kHeif},
    {"heic_10bit.heic", 0x8f0c499c949ffc28, kHeif, Reduce::HighByte},
    {"heic_alpha.heic", 0xbc655a363eba1b6b, kHeif},
    {"heic_rotated.heic", 0x1cd98dd364e09455, kHeif},
    {"heic_rotated_mirrored.heic", 0xb6313b200a10701d, kHeif},
    {"avif_8bit.avif", 0x544255e4479ecb58, kHeif},
    {"avif_10bit.avif", 0x966fd540d05a11e7, kHeif, Reduce::HighByte},
    {"avif_avifenc.avif", 0xf977c2da192dd64, kHeif},
    {"jxl_lossless.jxl", 0xfbf73fd484ac4894, kJxl},
    {"jxl_lossy.jxl", 0x7501d4c8ffa29d6b, kJxl},
    {"jxl_alpha.jxl", 0x11c249c6b1cde106, kJxl},
    {"jxl_exif.jxl", 0xcd74f255ff4aed6b, kJxl},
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
        EXPECT_EQ(testing::rowsDigest(expected.data(), expected.size()), c.rows)
            << "the reference's rows are no longer those of the table: 0x" << std::hex
            << testing::rowsDigest(expected.data(), expected.size());
        ASSERT_EQ(std::size_t(photo.byteSize), expected.size());
        ASSERT_GE(photo.rows.size(), expected.size());
        const auto [mismatch, _] = std::mismatch(expected.begin(), expected.end(), photo.rows.data());
        EXPECT_TRUE(mismatch == expected.end())
            << "first difference at byte " << (mismatch - expected.begin()) << " of " << expected.size();
    }
}

TEST(FormatDecoders, RowsEqualThoseTheReferenceGaveNatively) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fixture);
        LibraryDecode photo;
        ASSERT_EQ(testing::decodeAny(testing::formatFixture(c.fixture), photo), DecodeOutcome::Decoded) << photo.failure;
        EXPECT_FALSE(photo.partial);
        ASSERT_GE(photo.rows.size(), std::size_t(photo.byteSize));
        EXPECT_EQ(testing::rowsDigest(photo.rows.data(), std::size_t(photo.byteSize)), c.rows)
            << photo.width << " x " << photo.height << ", digest 0x" << std::hex
            << testing::rowsDigest(photo.rows.data(), std::size_t(photo.byteSize));
    }
}

}  // namespace
}  // namespace glimmora
