/*
 * Checks convertRowsToSurface, which turns a bitmap's stored rows, described by a
 * BitmapInfoHeader, into 32-bit surface pixels. The tests build rows in memory, convert them into
 * a surface prefilled with a marker colour, and compare pixels with values worked out separately.
 * The marker tells a pixel that was cleared to 0 from one the call never wrote. The sign of the
 * header's height gives the row order: positive for bottom first, negative for top first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/rows_to_surface.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

// Cannot be mistaken for a cleared pixel (0) or for the 3 x 2 picture, whose reds are 1, 11 and 21
// while this red is 0x12, or 18.
constexpr std::uint32_t kUntouched = 0xFF123456u;

BitmapInfoHeader header(int width, int height, int bits) {
    BitmapInfoHeader h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = std::uint16_t(bits);
    return h;
}

Surface filled(int w, int h) {
    Surface s = makeSurface(w, h);
    for (int y = 0; y < h; ++y) std::fill(s.row(y), s.row(y) + w, kUntouched);
    return s;
}

// A 3 x 2 picture: pixel (x, y) has red 10x + 1, green 100 + y, blue 200 + x.
std::uint32_t expected(int x, int y) {
    return 0xFF000000u | (std::uint32_t(10 * x + 1) << 16) | (std::uint32_t(100 + y) << 8) | std::uint32_t(200 + x);
}

std::vector<std::uint8_t> rows3x2(int bits, bool bottomFirst) {
    // Rows are padded to whole 32-bit units: at 24 bits, (72 + 31) / 32 * 4 = 12 bytes, 9 of
    // pixels and 3 of padding; at 32 bits also 12, with no padding.
    const int rowLength = (3 * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> bytes(std::size_t(rowLength) * 2, 0xEE);  // pads are never read as pixels
    for (int y = 0; y < 2; ++y) {
        std::uint8_t* row = bytes.data() + (bottomFirst ? 1 - y : y) * rowLength;
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = row + x * (bits / 8);
            // Bytes are stored blue, green, red, so that read as a little-endian number they match
            // expected()'s layout.
            p[0] = std::uint8_t(200 + x);
            p[1] = std::uint8_t(100 + y);
            p[2] = std::uint8_t(10 * x + 1);
            if (bits == 32) p[3] = 0;  // the unused byte: the surface is opaque regardless
        }
    }
    return bytes;
}

TEST(RowsToSurface, TwentyFourAndThirtyTwoBitRowsEitherWayUp) {
    for (int bits : {24, 32}) {
        for (bool bottomFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(bits) + (bottomFirst ? " bottom first" : " top first"));
            std::vector<std::uint8_t> bytes = rows3x2(bits, bottomFirst);
            Surface s = filled(3, 2);
            ASSERT_TRUE(convertRowsToSurface(s, bytes, header(3, bottomFirst ? 2 : -2, bits)));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) EXPECT_EQ(s.row(y)[x], expected(x, y)) << x << "," << y;
        }
    }
}

TEST(RowsToSurface, WideRowsOfEveryAlignment) {
    // Widths around the sixteen-pixel steps, so rows start at every alignment and end in a tail.
    for (int width : {15, 16, 17, 37, 64, 70}) {
        for (bool bottomFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + (bottomFirst ? " bottom first" : " top first"));
            const int height = 5, rowLength = (3 * width + 3) / 4 * 4;
            std::vector<std::uint8_t> bytes(std::size_t(rowLength) * height);
            // 37 is odd, so values repeat only after 256 bytes. Every row here is shorter than
            // that (212 bytes at most), so reading the neighbouring row or a shifted byte gives a
            // wrong value.
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 37 + 11);
            Surface s = filled(width, height);
            ASSERT_TRUE(convertRowsToSurface(s, bytes, header(width, bottomFirst ? height : -height, 24)));
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* row = bytes.data() + (bottomFirst ? height - 1 - y : y) * rowLength;
                for (int x = 0; x < width; ++x) {
                    std::uint32_t want = 0xFF000000u | row[3 * x] | (std::uint32_t(row[3 * x + 1]) << 8) |
                                         (std::uint32_t(row[3 * x + 2]) << 16);
                    ASSERT_EQ(s.row(y)[x], want) << x << "," << y;
                }
            }
        }
    }
}

TEST(RowsToSurface, SixteenBitRowsAreFiveFiveFive) {
    // One row of two pixels: white (0x7FFF) and pure red (0x7C00).
    std::vector<std::uint8_t> oneRow = {0xFF, 0x7F, 0x00, 0x7C};
    Surface s = filled(2, 1);
    ASSERT_TRUE(convertRowsToSurface(s, oneRow, header(2, 1, 16)));
    // A full five-bit channel, 31, must widen to 255; a plain shift left by three would stop at
    // 248.
    EXPECT_EQ(s.row(0)[0], 0xFFFFFFFFu);
    EXPECT_EQ(s.row(0)[1], 0xFFFF0000u);
}

TEST(RowsToSurface, ShortRowsDrawOnlyTheWholeRowsTheyHold) {
    // Bottom-first rows cut after the first stored row: only the image's bottom row is drawn, and
    // the rest is cleared like a fresh surface.
    std::vector<std::uint8_t> bytes = rows3x2(24, true);
    // One whole 12-byte row and 5 bytes of the next, which must not be drawn in part.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 12 + 5);
    Surface s = filled(3, 2);
    ASSERT_TRUE(convertRowsToSurface(s, cut, header(3, 2, 24)));
    EXPECT_EQ(s.row(0)[0], 0u);
    EXPECT_EQ(s.row(1)[2], expected(2, 1));

    std::vector<std::uint8_t> topCut = rows3x2(32, false);
    topCut.resize(12);
    Surface t = filled(3, 2);
    ASSERT_TRUE(convertRowsToSurface(t, topCut, header(3, -2, 32)));
    EXPECT_EQ(t.row(0)[1], expected(1, 0));
    EXPECT_EQ(t.row(1)[1], 0u);
}

TEST(RowsToSurface, OtherFormsAndAbsentRowsDrawNothing) {
    // These rows suit a 3 x 2, 24-bit header, so each refusal below comes from the header alone.
    std::vector<std::uint8_t> bytes = rows3x2(24, true);
    struct Case {
        const char* what;
        BitmapInfoHeader h;
    } cases[] = {
        {"8-bit", header(3, 2, 8)},
        {"1-bit", header(3, 2, 1)},
        {"compressed", [] { auto h = header(3, 2, 24); h.biCompression = 1; return h; }()},
        {"no width", header(0, 2, 24)},
        {"negative width", header(-3, 2, 24)},
        {"no rows", header(3, 0, 24)},
    };
    for (const Case& c : cases) {
        Surface s = filled(3, 2);
        EXPECT_FALSE(convertRowsToSurface(s, bytes, c.h)) << c.what;
        // A refused call leaves the surface as it was, unlike short rows, which clear what they
        // cannot fill.
        EXPECT_EQ(s.row(0)[0], kUntouched) << c.what;
    }
    Surface s = filled(3, 2);
    // No bytes at all is a refusal even with a valid header.
    EXPECT_FALSE(convertRowsToSurface(s, {}, header(3, 2, 24)));
}

TEST(RowsToSurface, AnImageLargerThanItsSurfaceIsClipped) {
    std::vector<std::uint8_t> bytes = rows3x2(24, false);
    Surface s = filled(2, 1);
    // Column 2 and row 1 fall outside the 2 x 1 surface, and the call still succeeds.
    ASSERT_TRUE(convertRowsToSurface(s, bytes, header(3, -2, 24)));
    EXPECT_EQ(s.row(0)[0], expected(0, 0));
    EXPECT_EQ(s.row(0)[1], expected(1, 0));
}

}  // namespace
}  // namespace glimmora
