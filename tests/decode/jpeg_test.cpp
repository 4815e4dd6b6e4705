// JPEG decoding: the rows must be libjpeg-turbo's own decode (djpeg's output, committed with the
// fixtures) in the viewer's layout: B,G,R, top row first, each row padded to four bytes.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>

#include "decode/jpeg_decoder.h"
#include "decode/photo_budget.h"
#include "tests/decode/decode_test_support.h"

namespace glimmora {
namespace {

using testing::Bytes;
using testing::fixture;
using testing::withFrameSize;
using testing::PhotoViewer;

constexpr const char* kCannotDecode = "was too big\nor it wasn't a JPEG file";

// Every row takes three bytes a pixel and as many zero bytes as bring it to a multiple of four.
TEST(Jpeg, RowsEqualDjpegByteForByteWithZeroPads) {
    struct Case {
        const char* what;
        const char* fixture;
        int rowBytes;
    } cases[] = {
        {"baseline 4:2:0, 37 wide: one pad byte", "baseline_420", 112},
        {"baseline 4:4:4", "baseline_444", 112},
        {"progressive 4:2:0", "progressive_420", 112},
        {"progressive 4:4:4", "progressive_444", 112},
        {"grey, widened to three bytes a pixel", "grey", 112},
        {"1 wide: one pad byte", "width1", 4},
        {"2 wide: two pad bytes", "width2", 8},
        {"3 wide: three pad bytes", "width3", 12},
        {"4 wide: no pad", "width4", 12},
        {"5 wide: one pad byte", "width5", 16},
        {"cut short: what it holds, the rest as djpeg fills it", "truncated", 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhotoViewer v;
        ASSERT_EQ(v.show(std::string(c.fixture) + ".jpg", fixture(std::string(c.fixture) + ".jpg")), LoadOutcome::Loaded);
        testing::Rgb expected = testing::readPnm(fixture(std::string(c.fixture) + ".pnm"));
        const ViewerState& s = v.s();
        ASSERT_EQ(s.shown.width, expected.width);
        ASSERT_EQ(s.shown.height, expected.height);
        EXPECT_EQ(s.shown.header.biWidth, s.shown.width);
        EXPECT_EQ(s.shown.header.biHeight, -s.shown.height);
        EXPECT_EQ(s.shown.header.biBitCount, 24);
        EXPECT_EQ(s.shown.header.biSizeImage, 0u);
        ASSERT_EQ(testing::rowsBytes(s), std::size_t(c.rowBytes * s.shown.height));
        ASSERT_GE(s.shown.pixels.size(), testing::rowsBytes(s));
        bool same = true, padsZero = true;
        for (int y = 0; y < s.shown.height; ++y) {
            const std::uint8_t* row = s.shown.pixels.data() + std::size_t(y) * std::size_t(c.rowBytes);
            for (int x = 0; x < s.shown.width; ++x) {
                const std::uint8_t* want = &expected.rgb[(std::size_t(y) * std::size_t(s.shown.width) + std::size_t(x)) * 3];
                same = same && row[3 * x] == want[2] && row[3 * x + 1] == want[1] && row[3 * x + 2] == want[0];
            }
            padsZero = padsZero && std::all_of(row + 3 * s.shown.width, row + c.rowBytes, [](auto b) { return b == 0; });
        }
        EXPECT_TRUE(same);
        EXPECT_TRUE(padsZero);
        EXPECT_TRUE(v.ws.messages.empty());
    }
}

TEST(Jpeg, RowsReusingThePreviousPhotosPagesStillGetZeroPads) {
    PhotoViewer v;
    ASSERT_EQ(v.show("a.jpg", fixture("width20.jpg")), LoadOutcome::Loaded);
    const std::uint8_t* previous = v.s().shown.pixels.data();
    ASSERT_EQ(v.show("b.jpg", fixture("width19.jpg")), LoadOutcome::Loaded);
    EXPECT_EQ(v.s().shown.pixels.data(), previous) << "the same number of row bytes: the pages serve again";
    testing::Rgb expected = testing::readPnm(fixture("width19.pnm"));
    EXPECT_TRUE(testing::shownPicture(v.s(), v.s().shown.pixels) == expected);
    for (int y = 0; y < 8; ++y)
        for (int i = 57; i < 60; ++i) EXPECT_EQ(v.s().shown.pixels.data()[y * 60 + i], 0) << y << "," << i;
}

// A progressive photo with its last scan repeated far past any real encoder's count.
Bytes withManyScans(const Bytes& jpeg, int copies) {
    std::size_t lastScan = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastScan = i;
    std::size_t end = jpeg.size() - 2;  // before the end-of-image marker
    Bytes out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(end));
    for (int i = 0; i < copies; ++i) out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(lastScan), jpeg.begin() + std::ptrdiff_t(end));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// Two stray bytes before the frame header: the library warns ("extraneous bytes before marker")
// and goes on.
Bytes withStrayBytesBeforeFrame(Bytes jpeg) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg.insert(jpeg.begin() + std::ptrdiff_t(i), {0x11, 0x22});
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// An undecodable JPEG ends the viewer; one too big is not shown, and the viewer goes on (the
// repaint says so and steps past it).
TEST(Jpeg, UndecodableEndsTheViewerWithTheStartPathAsTitleAndTooBigGoesOn) {
    Bytes good = fixture("baseline_420.jpg");
    struct Case {
        const char* what;
        Bytes bytes;
        bool tooBig;  // refused before any decoding, with no rows made
        const char* reason;  // as the line on standard error gives it, after the file's path
    } cases[] = {
        {"only the start marker", {0xFF, 0xD8, 0xFF}, false, "JPEG datastream contains no image"},
        {"cut inside the headers", Bytes(good.begin(), good.begin() + 40), false, "JPEG datastream contains no image"},
        {"garbage after the start", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0x12, 0x34}, false,
         "JPEG datastream contains no image"},
        {"a zero width", withFrameSize(good, 0, 23), false, "Empty JPEG image (DNL not supported)"},
        // A fatal error after a warning is still fatal, in the header and in the scans.
        {"stray bytes, then a zero width", withStrayBytesBeforeFrame(withFrameSize(good, 0, 23)), false,
         "Empty JPEG image (DNL not supported)"},
        {"stray bytes, then a scan starting at coefficient 70", fixture("warnfatal.jpg"), false,
         "Invalid progressive parameters Ss=70 Se=63 Ah=1 Al=0"},
        {"rows too big for 32-bit sizes", withFrameSize(good, 65000, 65000), true, "too big: 65000 x 65000 pixels"},
        {"just too big: 3 x 27000 x 26600 bytes", withFrameSize(good, 27000, 26600), true, "too big: 27000 x 26600 pixels"},
        // Rows that fit 32-bit sizes (2.1 GB), but 7 GB once shown: past the budget of any machine.
        {"26000 x 27000 claimed by a small baseline file", fixture("huge_frame_baseline.jpg"), true,
         "too big: 26000 x 27000 pixels"},
        {"26000 x 27000 claimed by a small progressive file", fixture("huge_frame_progressive.jpg"), true,
         "too big: 26000 x 27000 pixels"},
        {"more scans than the limit", withManyScans(fixture("progressive_420.jpg"), 600), false, "more than 500 scans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhotoViewer v;
        if (c.tooBig) {
            EXPECT_EQ(v.show("big.jpg", c.bytes), LoadOutcome::TooBig);
            EXPECT_EQ(v.s().shown.notShown,
                      "It is too big to show (" + std::string(c.reason).substr(std::strlen("too big: ")) + ").");
            EXPECT_EQ(v.s().exitCode, 0);
            EXPECT_TRUE(v.ws.messages.empty());
            EXPECT_EQ(v.ws.count("destroyWindow"), 0);
            EXPECT_FALSE(v.s().shown.pixels);
            continue;
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(v.show("bad.jpg", c.bytes), LoadOutcome::Ending);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "glimmora: " + (v.scratch / "bad.jpg") + ": cannot show this JPEG: " + c.reason + "\n");
        EXPECT_EQ(v.s().exitCode, 1);
        ASSERT_EQ(v.ws.messages.size(), 1u);
        EXPECT_EQ(v.ws.messages[0], kCannotDecode);
        EXPECT_EQ(v.ws.messageTitles[0], "/photos/start.jpg");
        EXPECT_EQ(v.ws.count("messageBox 1"), 1);
        EXPECT_EQ(v.ws.count("destroyWindow 1"), 1);
    }
}

// The budget weighs the rows, the turned copy and the full-size surface (4 bytes a pixel) before
// anything is decoded: a photo that needs exactly the budget still loads, one byte less refuses it.
TEST(Jpeg, APhotoWithinItsBudgetLoadsAndOneByteShortIsTooBig) {
    for (const char* name : {"baseline_420", "progressive_444", "grey"}) {
        SCOPED_TRACE(name);
        PhotoViewer v;
        v.s().list.currentIndex = v.add("a.jpg", fixture(std::string(name) + ".jpg"));
        ASSERT_EQ(v.load(), LoadOutcome::Loaded);
        const std::uint64_t rows = std::uint64_t(testing::rowsBytes(v.s()));
        const std::uint64_t need = 2 * rows + std::uint64_t(v.s().shown.width) * std::uint64_t(v.s().shown.height) * 4;
        EXPECT_TRUE(decodeJpeg(v.s().shown.bytes(), need, {}, v.s().shown));
        EXPECT_TRUE(testing::shownPicture(v.s(), v.s().shown.pixels) == testing::readPnm(fixture(std::string(name) + ".pnm")));
        v.s().shown.pixels.release();
        std::string failure;
        EXPECT_FALSE(decodeJpeg(v.s().shown.bytes(), need - 1, {}, v.s().shown, &failure));
        EXPECT_EQ(failure.rfind("too big: ", 0), 0u) << failure;
        EXPECT_FALSE(v.s().shown.pixels);
    }
}

// A decode asked at every step whether it is given up: once the answer is yes it stops there,
// fails as given up and asks nothing more; asked and never given up, it is the whole picture. The
// photo ahead of the user is given up so when the user steps elsewhere.
TEST(Jpeg, ADecodeGivenUpWhileItRunsStopsThere) {
    for (const char* name : {"baseline_420", "progressive_420"}) {
        SCOPED_TRACE(name);
        const Bytes jpeg = fixture(std::string(name) + ".jpg");
        const std::uint64_t budget = photoMemoryBudget(0);
        int steps = 0;
        PhotoViewer whole;
        EXPECT_TRUE(decodeJpeg(jpeg, budget, {}, whole.s().shown, nullptr, [&] { return ++steps < 0; }));
        EXPECT_TRUE(testing::shownPicture(whole.s(), whole.s().shown.pixels) ==
                    testing::readPnm(fixture(std::string(name) + ".pnm")));
        ASSERT_GT(steps, 2);
        for (int after : {0, 1, steps / 2, steps - 1}) {
            SCOPED_TRACE(after);
            int asked = 0;
            DecodedPhoto photo;
            std::string failure;
            EXPECT_FALSE(decodeJpeg(jpeg, budget, {}, photo, &failure, [&] { return ++asked > after; }));
            EXPECT_EQ(failure, "given up");
            EXPECT_EQ(asked, after + 1);
        }
    }
}

// The cap alone (a machine with memory to spare): a real 20000 x 20000 photo, baseline or
// progressive 4:4:4 (its coefficients take 6 bytes a pixel while it decodes), is within it; the
// 26000 x 27000 frame is not.
TEST(Jpeg, TheCapHoldsA20000SquarePhotoButNot26000By27000) {
    const std::uint64_t budget = photoMemoryBudget(std::uint64_t(64) << 30);
    auto need = [](std::uint64_t w, std::uint64_t h, std::uint64_t coefficientsPerPixel) {
        const std::uint64_t rows = (w * 3 + 3) / 4 * 4 * h;
        return shownPhotoBytes(rows, w, h, w * h * coefficientsPerPixel);
    };
    EXPECT_LE(need(20000, 20000, 0), budget);
    EXPECT_LE(need(20000, 20000, 6), budget);
    EXPECT_GT(need(26000, 27000, 0), budget);
    EXPECT_EQ(photoMemoryBudget(std::uint64_t(2) << 30), std::uint64_t(1) << 30) << "half of what is available";
}

// The failure that follows a warning, on the pages of a photo of the same size: had it passed for
// a success, the rows it never wrote would show the previous photo under the new name.
TEST(Jpeg, AFatalErrorAfterAWarningFailsAlsoOnThePreviousPhotosPages) {
    PhotoViewer v;
    ASSERT_EQ(v.show("a.jpg", fixture("progressive_420.jpg")), LoadOutcome::Loaded);
    EXPECT_EQ(v.show("b.jpg", fixture("warnfatal.jpg")), LoadOutcome::Ending);
    EXPECT_EQ(v.ws.messages, std::vector<std::string>{kCannotDecode});
    EXPECT_EQ(v.ws.count("destroyWindow 1"), 1);

    // Stray bytes alone are only a warning: the picture is whole.
    PhotoViewer w;
    ASSERT_EQ(w.show("c.jpg", withStrayBytesBeforeFrame(fixture("progressive_420.jpg"))), LoadOutcome::Loaded);
    EXPECT_TRUE(testing::shownPicture(w.s(), w.s().shown.pixels) == testing::readPnm(fixture("progressive_420.pnm")));
    EXPECT_TRUE(w.ws.messages.empty());
}

}  // namespace
}  // namespace glimmora
