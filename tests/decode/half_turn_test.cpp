// The half turn: pixel (x, y) lands at (W-1-x, H-1-y) with its bytes unchanged, in every form
// display reads; rows keep their own pad bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "decode/half_turn.h"
#include "tests/decode/decode_test_support.h"

namespace glimmora {
namespace {

using testing::Bytes;
using testing::fixture;
using testing::PhotoViewer;

// A state holding the given rows as pixels, described as `bits` a pixel.
std::unique_ptr<ViewerState> withRows(int width, int height, int bits, const Bytes& rows) {
    auto s = testing::freshState();
    s->shown.header.biSize = 40;
    s->shown.header.biWidth = width;
    s->shown.header.biHeight = height;
    s->shown.header.biPlanes = 1;
    s->shown.header.biBitCount = std::uint16_t(bits);
    s->shown.width = width;
    // The header keeps the sign of the height, which tells the row order (negative is top row
    // first), while the shown height is the plain count of rows.
    s->shown.height = height < 0 ? -height : height;
    // Sized by the rows given, not by the description, so a test can pass fewer bytes than width,
    // height and depth call for.
    s->shown.pixels = PageBuffer::allocate(rows.size());
    std::copy(rows.begin(), rows.end(), s->shown.pixels.data());
    return s;
}

// Returns the turned rows, or nothing when no copy was made. The copy may be longer than the
// source, so it is cut to the source's length before tests compare it.
Bytes turnedBytes(ViewerState& s) {
    makeTurnedCopy(s.shown);
    if (!s.shown.turnedCopy) return {};
    EXPECT_GE(s.shown.turnedCopy.size(), s.shown.pixels.size());
    return Bytes(s.shown.turnedCopy.data(), s.shown.turnedCopy.data() + s.shown.pixels.size());
}

TEST(HalfTurn, TwoByTwoJpegRowsKeepTheirPads) {
    // Rows of 6 pixel bytes and 2 pad bytes: B,G,R of (0,0), (1,0) | pad | (0,1), (1,1) | pad.
    Bytes rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    // Pixel (0,0), bytes 1,2,3, lands at (1,1): row 1 starts at byte 8 and its second pixel at 11.
    // The B,G,R order inside the pixel stays.
    auto s = withRows(2, -2, 24, rows);
    EXPECT_EQ(turnedBytes(*s), (Bytes{10, 11, 12, 7, 8, 9, 0, 0, 4, 5, 6, 1, 2, 3, 0, 0}));
}

TEST(HalfTurn, OnePixelIsItsOwnTurn) {
    for (int bits : {16, 24, 32}) {
        Bytes rows = {9, 8, 7, 6};
        // At 16 bits the last two bytes become pad, at 24 bits the last one, and at 32 bits none.
        std::fill(rows.begin() + bits / 8, rows.end(), 0);  // the row's pad
        auto s = withRows(1, 1, bits, rows);
        EXPECT_EQ(turnedBytes(*s), rows) << bits;
    }
}

TEST(HalfTurn, EveryFormTurnsPixelsWholeAndTwiceIsTheOriginal) {
    struct Case {
        int width, height, bits;
    } cases[] = {
        {5, -2, 24}, {5, 3, 24}, {7, 4, 16}, {3, -5, 16}, {6, 3, 32}, {1, 9, 24}, {33, 2, 24}, {17, 3, 32}, {2, 2, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
        const std::size_t pixelBytes = std::size_t(c.bits / 8);
        const int rowsCount = c.height < 0 ? -c.height : c.height;
        // Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so 4 units
        // or 16 bytes, the last one a pad.
        const std::size_t rowLength = ((std::size_t(c.width) * std::size_t(c.bits) + 31) / 32) * 4;
        Bytes rows(rowLength * std::size_t(rowsCount), 0);
        // In these cases no pixel byte comes out as zero, even where the sum wraps past 255, so a
        // pad byte taken for a pixel byte shows up.
        for (int y = 0; y < rowsCount; ++y)
            for (std::size_t i = 0; i < std::size_t(c.width) * pixelBytes; ++i)
                rows[std::size_t(y) * rowLength + i] = std::uint8_t(1 + y * 37 + int(i));
        auto s = withRows(c.width, c.height, c.bits, rows);
        Bytes once = turnedBytes(*s);
        // Must stop the test here: an empty result would be indexed out of range below.
        ASSERT_EQ(once.size(), rows.size());
        for (int y = 0; y < rowsCount; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* from = &rows[std::size_t(y) * rowLength + std::size_t(x) * pixelBytes];
                const std::uint8_t* to = &once[std::size_t(rowsCount - 1 - y) * rowLength + std::size_t(c.width - 1 - x) * pixelBytes];
                EXPECT_TRUE(std::equal(from, from + pixelBytes, to)) << x << "," << y;
            }
            // The pad must still end the row; reversing whole rows, pad included, would move it to
            // the front.
            for (std::size_t i = std::size_t(c.width) * pixelBytes; i < rowLength; ++i)
                EXPECT_EQ(once[std::size_t(y) * rowLength + i], 0) << "pad of row " << y;
        }
        // The same signed height goes in again, so both turns read the rows in the same form.
        auto back = withRows(c.width, c.height, c.bits, once);
        EXPECT_EQ(turnedBytes(*back), rows);
    }
}

TEST(HalfTurn, LoadedPhotosOfEveryDepthTurnAsTheyAreShown) {
    const char* names[] = {"width5.jpg", "width2.jpg", "baseline_420.jpg", "bmp1.bmp", "bmp4.bmp", "bmp8.bmp",
                           "bmp16_555.bmp", "bmp16_565.bmp", "bmp24.bmp", "bmp24_topdown.bmp", "bmp32.bmp"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        PhotoViewer v;
        ASSERT_EQ(v.show(name, fixture(name)), LoadOutcome::Loaded);
        // Read before the turn, so the expected picture comes from the decode itself. Comparing
        // pictures rather than raw bytes lets one check serve every depth.
        testing::Rgb upright = testing::shownPicture(v.s(), v.s().shown.pixels);
        makeTurnedCopy(v.s().shown);
        ASSERT_TRUE(v.s().shown.turnedCopy);
        EXPECT_TRUE(testing::shownPicture(v.s(), v.s().shown.turnedCopy) == testing::turned(upright));
    }
}

TEST(HalfTurn, NoPixelsNoCopy) {
    PhotoViewer v;
    v.s().shown.width = 4;
    v.s().shown.height = 4;
    v.s().shown.header.biBitCount = 24;
    makeTurnedCopy(v.s().shown);
    EXPECT_FALSE(v.s().shown.turnedCopy);
    // Rows fewer than the description gives are not read past.
    auto s = withRows(4, 4, 24, Bytes(47, 1));
    // Four 24-bit pixels fill 12 bytes with no pad, so four rows need 48 bytes; 47 is one short
    // and no copy is made.
    makeTurnedCopy(s->shown);
    EXPECT_FALSE(s->shown.turnedCopy);
    EXPECT_EQ(s->shown.pixels.data()[0], 1);
}

}  // namespace
}  // namespace glimmora
