// Bitmaps: every stored form common tools write, shown exactly as ImageMagick decodes it (its
// decode is committed with the fixtures), and every header count checked against the file.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "decode/bitmap_reader.h"
#include "decode/photo_budget.h"
#include "tests/decode/decode_test_support.h"

namespace glimmora {
namespace {

using testing::Bytes;
using testing::fixture;
using testing::PhotoViewer;

// Every refusal below is expected to give this same text, whichever header field was wrong.
constexpr const char* kNotRead = "That bitmap is of a form Glimmora does not read (compressed, or damaged).";

// Overwrites four bytes in place, lowest byte first, as bitmap headers store numbers: 54 becomes
// 36 00 00 00 in hex. The file must already reach at + 4, because nothing is grown here.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
// The 16-bit form of put32, used for the bits-a-pixel field, which is only two bytes wide.
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

TEST(Bitmap, EveryVariantMatchesImageMagickPixelForPixel) {
    struct Case {
        const char* name;
        // By the table, 1, 4 and 8-bit files come out at 24 bits, and so do 5-6-5 and 4-4-4-4
        // ones; 5-5-5 stays at 16.
        int shownBits;  // 16, 24 or 32 as stored; 24 when widened
        bool topFirst;
    } cases[] = {
        {"bmp1", 24, false},          {"bmp4", 24, false},           {"bmp4_topdown", 24, true},
        {"bmp8", 24, false},          {"bmp8_topdown", 24, true},    {"bmp16_555", 16, false},
        {"bmp16_555_v5", 16, false},  {"bmp16_565", 24, false},      {"bmp16_565_v5", 24, false},
        {"bmp16_565_topdown", 24, true}, {"bmp16_4444_v5", 24, false}, {"bmp24", 24, false},
        {"bmp24_topdown", 24, true},  {"bmp24_v4", 24, false},       {"bmp24_v5", 24, false},
        {"bmp32", 32, false},         {"bmp32_v4", 32, false},       {"bmp32_v5", 32, false},
        {"bmp32_rgbx_v5", 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoViewer v;
        Bytes file = fixture(std::string(c.name) + ".bmp");
        ASSERT_EQ(v.show("photo.bmp", file), LoadOutcome::Loaded);
        const ViewerState& s = v.s();
        EXPECT_EQ(s.shown.header.biBitCount, c.shownBits);
        // A negative biHeight marks rows stored top first. The sign stays in the header only:
        // shown.height is 7 in both cases.
        EXPECT_EQ(s.shown.header.biHeight < 0, c.topFirst);
        EXPECT_EQ(s.shown.width, 13);
        EXPECT_EQ(s.shown.height, 7);
        testing::Rgb expected{13, 7, fixture(std::string(c.name) + ".rgb")};
        // ImageMagick widens 4-bit channels by a plain shift (15 -> 240); they are shown with the
        // bits repeated (15 -> 255), so that white stays white.
        if (std::string(c.name) == "bmp16_4444_v5")
            for (auto& byte : expected.rgb) byte = std::uint8_t(byte | (byte >> 4));
        // Both sides are plain RGB, so one comparison serves every depth and row order.
        EXPECT_TRUE(testing::shownPicture(s, s.shown.pixels) == expected);
        EXPECT_TRUE(v.ws.messages.empty());
    }
}

// Many writers store 0 or a wrong file size; what the header and the file hold is what is shown.
TEST(Bitmap, TheStatedFileSizeIsNotUsed) {
    Bytes original = fixture("bmp24.bmp");
    testing::Rgb expected{13, 7, fixture("bmp24.rgb")};
    // The true size is 334 bytes, 54 of headers and 7 rows of 40. The values tried lie on both
    // sides of it, from 0 to the largest the field can hold.
    for (std::uint32_t stated : {0u, 54u, 100u, 0xFFFFFFFFu, 1u << 30}) {
        Bytes file = original;
        // Offset 2 is bfSize in the file header.
        put32(file, 2, stated);
        PhotoViewer v;
        ASSERT_EQ(v.show("a.bmp", file), LoadOutcome::Loaded) << stated;
        EXPECT_TRUE(testing::shownPicture(v.s(), v.s().shown.pixels) == expected) << stated;
    }
}

TEST(Bitmap, OnlyTheLastRowsPadMayBeMissing) {
    // 13 pixels of 24 bits: rows of 39 bytes and 1 pad byte.
    Bytes file = fixture("bmp24.bmp");
    // The rows now hold 279 bytes, which is just enough: six full rows of 40 and the 39 bytes of
    // pixels in the last one.
    file.pop_back();
    PhotoViewer v;
    ASSERT_EQ(v.show("a.bmp", file), LoadOutcome::Loaded);
    EXPECT_TRUE(testing::shownPicture(v.s(), v.s().shown.pixels) == (testing::Rgb{13, 7, fixture("bmp24.rgb")}));
    // At 278 bytes the last pixel itself is cut, so the file is refused.
    file.pop_back();
    EXPECT_EQ(v.show("b.bmp", file), LoadOutcome::NotShown);
    // Extra bytes after the rows do no harm.
    Bytes longer = fixture("bmp8.bmp");
    longer.resize(longer.size() + 100, 0xEE);
    EXPECT_EQ(v.show("c.bmp", longer), LoadOutcome::Loaded);
}

TEST(Bitmap, HostileHeadersAreRefusedWithTheMessage) {
    // The edits below go by the standard header offsets: 10 bfOffBits, 14 the info header's size,
    // 18 width, 22 height, 28 bits a pixel, 30 compression, 46 the palette count and 54 the first
    // byte after a 40-byte info header.
    const Bytes b24 = fixture("bmp24.bmp");    // 54-byte headers, 13 x 7 rows of 40 bytes
    // The full palette takes 1024 bytes after the headers, so pixels can start at 1078 at the
    // earliest; 54 + 4 * 255 is 1074, one entry short. A count of 0x40000001 times 4 bytes wraps
    // to 4 in 32 bits, and a palette of 10 leaves indices 10 to 39 without a colour.
    const Bytes b8 = fixture("bmp8.bmp");      // 256 colours, indices up to 39
    // The masks fill bytes 54 to 65, so pixels said to start at 60 would overlap them. 0xF00F has
    // a gap between its set bits, and 0xF8000 reaches bit 19, beyond a 16-bit pixel.
    const Bytes b565 = fixture("bmp16_565.bmp");  // 40-byte header and three masks
    // Takes the file by value and returns the changed copy, so the three base files stay intact
    // for the cases that follow.
    auto edit = [](Bytes file, auto change) {
        change(file);
        return file;
    };
    // Several rows aim at arithmetic: 0x10000 x 0x10000 is 2^32, which is 0 in 32 bits, and the
    // height 0x80000000 is INT_MIN, which has no positive counterpart in an int.
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"bfOffBits below 54", edit(b24, [](Bytes& f) { put32(f, 10, 53); })},
        {"bfOffBits 0", edit(b24, [](Bytes& f) { put32(f, 10, 0); })},
        {"bfOffBits at the end", edit(b24, [](Bytes& f) { put32(f, 10, std::uint32_t(f.size())); })},
        {"bfOffBits past the end", edit(b24, [](Bytes& f) { put32(f, 10, 0xFFFFFFF0u); })},
        {"bfOffBits leaves too few rows", edit(b24, [](Bytes& f) { put32(f, 10, 54 + 40); })},
        {"headers only", Bytes(b24.begin(), b24.begin() + 54)},
        {"file header only", Bytes(b24.begin(), b24.begin() + 14)},
        {"cut inside the info header", Bytes(b24.begin(), b24.begin() + 30)},
        {"core header", edit(b24, [](Bytes& f) { put32(f, 14, 12); })},
        {"header size 0", edit(b24, [](Bytes& f) { put32(f, 14, 0); })},
        {"header size beyond the file", edit(b24, [](Bytes& f) { put32(f, 14, 0xFFFFFFFFu); })},
        {"header size between the known ones", edit(b24, [](Bytes& f) { put32(f, 14, 64); })},
        {"width 0", edit(b24, [](Bytes& f) { put32(f, 18, 0); })},
        {"negative width", edit(b24, [](Bytes& f) { put32(f, 18, std::uint32_t(-13)); })},
        {"height 0", edit(b24, [](Bytes& f) { put32(f, 22, 0); })},
        {"height INT_MIN", edit(b24, [](Bytes& f) { put32(f, 22, 0x80000000u); })},
        {"overflowing width", edit(b24, [](Bytes& f) { put32(f, 18, 0x7FFFFFFFu); })},
        {"overflowing height", edit(b24, [](Bytes& f) { put32(f, 22, 0x7FFFFFFFu); })},
        {"overflowing top-down height", edit(b24, [](Bytes& f) { put32(f, 22, 0x80000001u); })},
        {"width x height wraps 32 bits", edit(b24, [](Bytes& f) { put32(f, 18, 0x10000); put32(f, 22, 0x10000); })},
        {"0 bits a pixel", edit(b24, [](Bytes& f) { put16(f, 28, 0); })},
        {"2 bits a pixel", edit(b24, [](Bytes& f) { put16(f, 28, 2); })},
        {"15 bits a pixel", edit(b24, [](Bytes& f) { put16(f, 28, 15); })},
        {"64 bits a pixel", edit(b24, [](Bytes& f) { put16(f, 28, 64); })},
        {"RLE8 as ImageMagick writes it", fixture("rle8.bmp")},
        {"RLE4 stated", edit(b24, [](Bytes& f) { put32(f, 30, 2); })},
        {"embedded JPEG", edit(b24, [](Bytes& f) { put32(f, 30, 4); })},
        {"embedded PNG", edit(b24, [](Bytes& f) { put32(f, 30, 5); })},
        {"colour masks on 24 bits", edit(b24, [](Bytes& f) { put32(f, 30, 3); })},
        {"unknown compression", edit(b24, [](Bytes& f) { put32(f, 30, 0x7FFFFFFFu); })},
        {"palette of 257 on 8 bits", edit(b8, [](Bytes& f) { put32(f, 46, 257); })},
        {"palette count wraps", edit(b8, [](Bytes& f) { put32(f, 46, 0x40000001u); })},
        {"palette runs into the pixels", edit(b8, [](Bytes& f) { put32(f, 10, 54 + 4 * 255); })},
        {"index beyond the palette", edit(b8, [](Bytes& f) { put32(f, 46, 10); })},
        {"masks past bfOffBits", edit(b565, [](Bytes& f) { put32(f, 10, 60); })},
        {"a mask with a hole", edit(b565, [](Bytes& f) { put32(f, 54, 0xF00F); })},
        {"a 16-bit mask wider than 16 bits", edit(b565, [](Bytes& f) { put32(f, 54, 0xF8000); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhotoViewer v;
        // A good photo comes first so that there are pixels to lose. The empty buffer expected
        // below then shows that a refusal drops the previous picture and does not leave it beside
        // the message.
        ASSERT_EQ(v.show("ok.bmp", b24), LoadOutcome::Loaded);
        EXPECT_EQ(v.show("bad.bmp", c.file), LoadOutcome::NotShown);
        EXPECT_EQ(v.s().shown.notShown, kNotRead);
        EXPECT_FALSE(v.s().shown.pixels);
        // A refused file is reported in the viewer's state and the window stays open.
        EXPECT_EQ(v.ws.count("destroyWindow"), 0);
    }
}

// A 1-bit bitmap is widened to 24-bit rows and a 32-bit surface: 13 x 7 pixels take rows of 40
// bytes, twice (the turned copy), and 13 x 7 x 4 surface bytes, weighed before anything is made.
TEST(Bitmap, APhotoWithinItsBudgetIsReadAndOneByteShortIsRefused) {
    const Bytes file = fixture("bmp1.bmp");
    // 13 pixels at 3 bytes are 39, padded to 40. Two copies of 7 such rows are 560 bytes and the
    // surface is 364, which makes 924.
    const std::uint64_t need = 2 * 40 * 7 + 13 * 7 * 4;
    // The budget is inclusive: a need of exactly 924 passes, and 923 below does not.
    std::optional<BitmapImage> image = readBitmap(file, need);
    ASSERT_TRUE(image.has_value());
    // byteSize counts one copy of the rows, 40 x 7, and leaves out the turned copy and the
    // surface.
    EXPECT_EQ(image->byteSize, 280);
    EXPECT_FALSE(readBitmap(file, need - 1).has_value());
}

TEST(Bitmap, ReaderAloneRefusesWhatTheLoaderRefuses) {
    // The reader never looks at the first two bytes: the sniffing step has.
    Bytes file = fixture("bmp4.bmp");
    file[0] = file[1] = 0;
    // Passing here shows that the budget has room for this picture, so the refusal after the cut
    // comes from the missing bytes.
    ASSERT_TRUE(readBitmap(file, kMostPhotoBytes).has_value());
    // 13 pixels of 4 bits take rows of 8 bytes, 56 for the seven rows. With at least 54 bytes of
    // headers before them they cannot fit in 60.
    file.resize(60);
    EXPECT_FALSE(readBitmap(file, kMostPhotoBytes).has_value());
    // Empty input gives an empty result as well, before any header field could be read.
    EXPECT_FALSE(readBitmap({}, kMostPhotoBytes).has_value());
}

}  // namespace
}  // namespace glimmora
