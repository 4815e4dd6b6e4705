// Hostile files of every library kind: cut short, claiming 100000 x 100000 pixels (or the most the
// format can state), a small file of a huge picture, bytes broken inside. Each is refused, or shown
// as far as it decodes, never more; a size past the budget is refused before the rows are made.
// Also the cancel flag and the compositing arithmetic all decoders share.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "decode/photo_rows.h"
#include "tests/decode/formats_test_support.h"

namespace glimmora {
namespace {

// What a hostile file may come to.
enum class Expect {
    TooBig,         // refused for its size
    Refused,        // cannot be decoded
    Partial,        // the rows the file held, the rest the border colour
    PartialOrRefused,
    AnyButTooBig,   // broken bytes a codec may read as a picture: anything but a crash
};

// The budget of a machine with 512 MiB to spare: every real fixture fits, every bomb does not.
constexpr std::uint64_t kBudget = std::uint64_t(256) << 20;

struct Case {
    const char* fixture;
    Expect expect;
};

const Case kCases[] = {
    {"png_truncated.png", Expect::Partial},
    {"png_huge.png", Expect::TooBig},
    {"png_corrupt.png", Expect::PartialOrRefused},
    {"webp_truncated.webp", Expect::Partial},
    {"webp_huge.webp", Expect::TooBig},         // 16384 x 16384 (VP8L's most)
    {"webp_huge_canvas.webp", Expect::TooBig},  // 16777216 x 16777216 (VP8X's most)
    {"webp_corrupt.webp", Expect::AnyButTooBig},
    {"gif_truncated.gif", Expect::Partial},
    {"gif_huge.gif", Expect::TooBig},  // a 65535 x 65535 screen
    {"gif_corrupt.gif", Expect::AnyButTooBig},
    {"tiff_truncated.tif", Expect::PartialOrRefused},
    {"tiff_huge.tif", Expect::TooBig},
    {"tiff_huge_lzw.tif", Expect::TooBig},
    {"tiff_corrupt.tif", Expect::AnyButTooBig},
    {"heic_truncated.heic", Expect::Refused},
    {"heic_huge.heic", Expect::TooBig},
    {"avif_huge.avif", Expect::TooBig},
    {"heic_corrupt.heic", Expect::AnyButTooBig},
    {"jxl_truncated.jxl", Expect::Refused},
    {"jxl_huge.jxl", Expect::TooBig},  // 100000 x 100001
    {"jxl_bomb.jxl", Expect::TooBig},  // 3 KB of 9000 x 9001 pixels
    {"jxl_corrupt.jxl", Expect::AnyButTooBig},
};

TEST(FormatDecoders, HostileFilesAreRefusedOrShownAsFarAsTheyDecode) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fixture);
        LibraryDecode photo;
        const DecodeOutcome outcome = testing::decodeAny(testing::formatFixture(c.fixture), photo, kBudget);
        if (outcome != DecodeOutcome::Decoded) {
            EXPECT_FALSE(photo.rows) << "a refusal holds no rows";
            EXPECT_FALSE(photo.failure.empty()) << "and says why";
        } else {
            // Whatever was shown is whole rows of the size announced, described as such.
            ASSERT_TRUE(photo.rows);
            EXPECT_GT(photo.width, 0);
            EXPECT_GT(photo.height, 0);
            EXPECT_EQ(std::size_t(photo.byteSize), testing::expectedRows({photo.width, photo.height, 3, 255,
                                                                          std::vector<std::uint16_t>(std::size_t(photo.width) * std::size_t(photo.height) * 3)},
                                                                         testing::Reduce::Round, testing::Alpha::Straight)
                                                       .size());
            EXPECT_GE(photo.rows.size(), std::size_t(photo.byteSize));
            EXPECT_EQ(photo.header.biHeight, -photo.height);
        }
        switch (c.expect) {
            case Expect::TooBig: EXPECT_EQ(outcome, DecodeOutcome::TooBig) << photo.failure; break;
            case Expect::Refused: EXPECT_EQ(outcome, DecodeOutcome::CannotDecode) << photo.failure; break;
            case Expect::Partial:
                EXPECT_EQ(outcome, DecodeOutcome::Decoded) << photo.failure;
                EXPECT_TRUE(photo.partial);
                break;
            case Expect::PartialOrRefused:
                EXPECT_TRUE(outcome == DecodeOutcome::CannotDecode || (outcome == DecodeOutcome::Decoded && photo.partial))
                    << photo.failure;
                break;
            case Expect::AnyButTooBig: EXPECT_NE(outcome, DecodeOutcome::TooBig) << photo.failure; break;
        }
    }
}

// A file cut short shows its first rows as the whole file gives them, and the rest in the border
// colour.
TEST(FormatDecoders, APhotoCutShortKeepsItsFirstRowsAndFillsTheRestWithTheBorder) {
    for (const char* kind : {"png", "webp", "gif"}) {
        SCOPED_TRACE(kind);
        const std::string ext = std::string(kind) == "png" ? ".png" : std::string(kind) == "gif" ? ".gif" : ".webp";
        LibraryDecode cut;
        ASSERT_EQ(testing::decodeAny(testing::formatFixture(std::string(kind) + "_truncated" + ext), cut),
                  DecodeOutcome::Decoded);
        ASSERT_TRUE(cut.partial);
        const std::size_t rowLength = (std::size_t(cut.width) * 3 + 3) & ~std::size_t(3);
        const std::uint8_t* last = cut.rows.data() + std::size_t(cut.height - 1) * rowLength;
        for (int x = 0; x < cut.width * 3; ++x) EXPECT_EQ(last[x], 64) << "the last row is the border colour";
        for (std::size_t pad = std::size_t(cut.width) * 3; pad < rowLength; ++pad) EXPECT_EQ(last[pad], 0);
    }
}

// An interlaced GIF cut short: the rows its first passes brought are the whole file's, every row of
// the passes that did not come is the border colour.
TEST(FormatDecoders, AnInterlacedGifCutShortShowsThePassesThatCameAndTheBorderElsewhere) {
    const std::vector<unsigned char> file = testing::formatFixture("gif_interlaced.gif");
    LibraryDecode whole;
    ASSERT_EQ(testing::decodeAny(file, whole), DecodeOutcome::Decoded);
    const std::size_t rowLength = (std::size_t(whole.width) * 3 + 3) & ~std::size_t(3);
    const std::vector<std::uint8_t> border(std::size_t(whole.width) * 3, 64);
    // Every cut inside the image's data: those that end before its first row are refused.
    int partials = 0;
    for (std::size_t keep = file.size() / 2; keep + 1 < file.size(); ++keep) {
        SCOPED_TRACE(keep);
        LibraryDecode cut;
        if (testing::decodeAny({file.begin(), file.begin() + std::ptrdiff_t(keep)}, cut) != DecodeOutcome::Decoded)
            continue;
        ASSERT_TRUE(cut.partial);
        ASSERT_EQ(cut.height, whole.height);
        int shown = 0, empty = 0;
        for (int y = 0; y < cut.height; ++y) {
            const std::uint8_t* row = cut.rows.data() + std::size_t(y) * rowLength;
            const std::uint8_t* full = whole.rows.data() + std::size_t(y) * rowLength;
            const bool asWhole = std::memcmp(row, full, border.size()) == 0;
            const bool isBorder = std::memcmp(row, border.data(), border.size()) == 0;
            EXPECT_TRUE(asWhole || isBorder) << "row " << y;
            shown += asWhole && !isBorder;
            empty += isBorder && !asWhole;
        }
        EXPECT_GT(shown, 0);
        EXPECT_GT(empty, 0);
        ++partials;
    }
    EXPECT_GT(partials, 0) << "some cut falls after the first rows";
}

TEST(FormatDecoders, TheBudgetRefusesAPhotoBeforeItsRows) {
    // png_rgb8 is 37 x 23: its rows, turned copy and surface take 2576 * 2 + 37 * 23 * 4 bytes.
    const std::uint64_t shown = 2576 * 2 + 37 * 23 * 4;
    LibraryDecode photo;
    EXPECT_EQ(testing::decodeAny(testing::formatFixture("png_rgb8.png"), photo, shown), DecodeOutcome::Decoded);
    LibraryDecode refused;
    EXPECT_EQ(testing::decodeAny(testing::formatFixture("png_rgb8.png"), refused, shown - 1), DecodeOutcome::TooBig);
    EXPECT_FALSE(refused.rows);
    EXPECT_EQ(refused.failure, "too big: 37 x 23 pixels");
    // Every kind weighs itself the same way.
    for (const char* name : {"webp_lossy.webp", "gif_still.gif", "tiff_rgb.tif", "heic_8bit.heic", "avif_8bit.avif",
                             "jxl_lossy.jxl"}) {
        LibraryDecode tooBig;
        EXPECT_EQ(testing::decodeAny(testing::formatFixture(name), tooBig, shown - 1), DecodeOutcome::TooBig) << name;
    }
}

TEST(FormatDecoders, ARaisedCancelFlagStopsEveryDecoder) {
    const std::atomic<bool> cancel{true};
    for (const char* name : {"png_rgb8.png", "png_alpha.png", "webp_lossy.webp", "gif_still.gif", "tiff_rgb.tif",
                             "heic_8bit.heic", "jxl_lossy.jxl"}) {
        LibraryDecode photo;
        EXPECT_EQ(testing::decodeAny(testing::formatFixture(name), photo, kBudget, &cancel), DecodeOutcome::Cancelled)
            << name;
        EXPECT_FALSE(photo.rows) << name;
    }
}

TEST(FormatDecoders, AlphaOverTheBorderRoundsToNearest) {
    for (std::uint32_t c = 0; c < 256; ++c)
        for (std::uint32_t a = 0; a < 256; ++a)
            ASSERT_EQ(overBorder(c, a), (c * a + 64 * (255 - a) + 127) / 255) << c << " " << a;
}

// R,G,B to B,G,R: copied (any width, the vector loop's tail included) and in place (the pieces it
// works through, and their last one short), each pixel's red and blue traded and nothing else.
TEST(FormatDecoders, RedAndBlueTradePlacesInEveryPixel) {
    for (const std::size_t count : {std::size_t(1), std::size_t(7), std::size_t(33), std::size_t(2048 * 2 + 5)}) {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> rgb(count * 3 + 1), want(count * 3 + 1, 0xEE);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 37 + 11);
        for (std::size_t p = 0; p < count; ++p) {
            want[p * 3] = rgb[p * 3 + 2];
            want[p * 3 + 1] = rgb[p * 3 + 1];
            want[p * 3 + 2] = rgb[p * 3];
        }
        std::vector<std::uint8_t> copied(count * 3 + 1, 0xEE);
        writeOpaque(rgb.data(), Channels::Rgb, copied.data(), count);
        EXPECT_EQ(copied, want) << "the byte after the last pixel stays as it was";
        std::vector<std::uint8_t> inPlace = rgb;
        inPlace.back() = 0xEE;
        rgbToBgrInPlace(inPlace.data(), count);
        EXPECT_EQ(inPlace, want);
    }
}

TEST(FormatDecoders, OnlyTheLibraryKindsHaveADecoder) {
    for (PhotoKind kind : {PhotoKind::Png, PhotoKind::Webp, PhotoKind::Gif, PhotoKind::Tiff, PhotoKind::Heif,
                           PhotoKind::Avif, PhotoKind::Jxl})
        EXPECT_NE(decoderFor(kind), nullptr);
    for (PhotoKind kind : {PhotoKind::Jpeg, PhotoKind::Bitmap, PhotoKind::Neither}) EXPECT_EQ(decoderFor(kind), nullptr);
}

}  // namespace
}  // namespace glimmora
