// What the library decoders hand on besides the rows: the EXIF block for the caption and the
// orientation still to apply (none where the library applied the container's own), and the colour
// signalling; and the kinds told by their bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "decode/sniff.h"
#include "exif/caption.h"
#include "exif/orientation.h"
#include "tests/decode/formats_test_support.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

constexpr const char* kCaption = "PX-45 Zoom  f2.8  ISO200";

struct ExifCase {
    const char* fixture;
    int orientation;  // still to apply
    int width, height;
};

// Each fixture's EXIF block says Orientation 6. PNG, WebP and TIFF leave it to the upright turn;
// the HEIF library applies the file's own rotation boxes (none here: the EXIF tag is not one of
// them), the JPEG XL library the codestream's orientation, which cjxl took from the EXIF block.
const ExifCase kExifCases[] = {
    {"png_exif.png", 6, 37, 23},   {"webp_exif.webp", 6, 37, 23}, {"tiff_exif.tif", 6, 37, 23},
    {"heic_exif.heic", 1, 37, 23}, {"jxl_exif.jxl", 1, 23, 37},
};

TEST(FormatExif, EachContainersBlockGivesTheCaptionAndTheOrientationStillToApply) {
    for (const ExifCase& c : kExifCases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<unsigned char> file = testing::formatFixture(c.fixture);
        LibraryDecode photo;
        ASSERT_EQ(testing::decodeAny(file, photo), DecodeOutcome::Decoded) << photo.failure;
        EXPECT_EQ(photo.orientation, c.orientation);
        EXPECT_EQ(photo.width, c.width);
        EXPECT_EQ(photo.height, c.height);
        // A TIFF file is its own block.
        const std::span<const std::uint8_t> block =
            photo.exifIsWholeFile ? std::span<const std::uint8_t>(file) : std::span<const std::uint8_t>(photo.exif);
        ASSERT_FALSE(block.empty());
        EXPECT_TRUE(block[0] == block[1] && (block[0] == 'I' || block[0] == 'M')) << "starts at its TIFF header";
        EXPECT_EQ(readOrientationFromBlock(block), 6);

        auto state = testing::freshState();
        state->settings.captionFields.showCamera = 1;
        state->settings.captionFields.showFStop = 1;
        state->settings.captionFields.showIso = 1;
        std::fill_n(state->captionText.begin(), kCaptionLength, ' ');
        buildCaptionFromBlock(state->settings.captionFields, block, state->captionText);
        EXPECT_STREQ(state->captionText.data(), kCaption);
    }
}

TEST(FormatExif, APhotoWithoutABlockHasNoneAndIsShownAsStored) {
    for (const char* name : {"png_rgb8.png", "webp_lossy.webp", "gif_still.gif", "heic_8bit.heic", "jxl_lossy.jxl"}) {
        LibraryDecode photo;
        ASSERT_EQ(testing::decodeAny(testing::formatFixture(name), photo), DecodeOutcome::Decoded) << name;
        EXPECT_TRUE(photo.exif.empty()) << name;
        EXPECT_FALSE(photo.exifIsWholeFile) << name;
        EXPECT_EQ(photo.orientation, 1) << name;
    }
}

// The block's reader stays inside the block: a block cut anywhere gives no more than it holds,
// and the caption and orientation of a block that is not one are empty and 1.
TEST(FormatExif, ABlockIsReadWithinItsOwnBytes) {
    LibraryDecode photo;
    ASSERT_EQ(testing::decodeAny(testing::formatFixture("png_exif.png"), photo), DecodeOutcome::Decoded);
    for (std::size_t length = 0; length <= photo.exif.size(); ++length) {
        const std::vector<std::uint8_t> cut(photo.exif.begin(), photo.exif.begin() + std::ptrdiff_t(length));
        const int orientation = readOrientationFromBlock(cut);
        EXPECT_TRUE(orientation == 1 || orientation == 6);
        auto state = testing::freshState();
        state->settings.captionFields.showCamera = 1;
        std::fill_n(state->captionText.begin(), kCaptionLength, ' ');
        buildCaptionFromBlock(state->settings.captionFields, cut, state->captionText);
    }
    const std::vector<std::uint8_t> notABlock = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0};
    EXPECT_EQ(readOrientationFromBlock(notABlock), 1);
}

TEST(FormatExif, ColourSignallingIsHandedOn) {
    LibraryDecode png;
    ASSERT_EQ(testing::decodeAny(testing::formatFixture("png_rgb8.png"), png), DecodeOutcome::Decoded);
    // ImageMagick writes sRGB's gamma and primaries.
    EXPECT_EQ(png.colour.gamma, 45455u);
    EXPECT_TRUE(png.colour.hasChromaticities);
    EXPECT_EQ(png.colour.whiteX, 31270u);
    EXPECT_EQ(png.colour.whiteY, 32900u);
    EXPECT_FALSE(png.colour.hasNclx);

    // avifenc's nclx box: BT.709 primaries, sRGB transfer, BT.601 matrix, full range.
    LibraryDecode avif;
    ASSERT_EQ(testing::decodeAny(testing::formatFixture("avif_avifenc.avif"), avif), DecodeOutcome::Decoded);
    EXPECT_TRUE(avif.colour.hasNclx);
    EXPECT_EQ(avif.colour.colourPrimaries, 1);
    EXPECT_EQ(avif.colour.transferCharacteristics, 13);
    EXPECT_EQ(avif.colour.matrixCoefficients, 6);
    EXPECT_TRUE(avif.colour.fullRange);

    LibraryDecode jxl;
    ASSERT_EQ(testing::decodeAny(testing::formatFixture("jxl_lossy.jxl"), jxl), DecodeOutcome::Decoded);
    EXPECT_FALSE(jxl.colour.iccProfile.empty()) << "the library describes the pixels it gives as an ICC profile";
}

TEST(FormatSniffing, BytesDecideNeverTheName) {
    // The file's name plays no part: a HEIC named .jpg is a HEIC.
    struct Case {
        const char* fixture;
        PhotoKind kind;
    } cases[] = {
        {"png_rgb8.png", PhotoKind::Png},      {"webp_lossy.webp", PhotoKind::Webp},
        {"webp_animated.webp", PhotoKind::Webp}, {"gif_still.gif", PhotoKind::Gif},
        {"tiff_rgb.tif", PhotoKind::Tiff},     {"heic_8bit.heic", PhotoKind::Heif},
        {"avif_8bit.avif", PhotoKind::Avif},   {"avif_avifenc.avif", PhotoKind::Avif},
        {"jxl_lossy.jxl", PhotoKind::Jxl},     {"jxl_exif.jxl", PhotoKind::Jxl},
    };
    testing::ScratchFolder scratch;
    for (const Case& c : cases) {
        const std::string renamed = scratch.write("photo.jpg", testing::formatFixture(c.fixture));
        EXPECT_EQ(sniffPhoto(testing::readFile(renamed)), c.kind) << c.fixture;
    }
}

}  // namespace
}  // namespace glimmora
