#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/frame.h"
#include "shell/frame_notes.h"
#include "shell/repaint.h"
#include "tests/decode/decode_test_support.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::Viewer;
using testing::bitmapFile;
using testing::plainBitmap;

constexpr std::uint32_t kBorder = 0xFF404040u;

using testing::rgb;

// The photo's pixel (x, y) at 100%: what a copying repaint during the full-size view shows in the
// window's top left corner with that pixel as its origin.
std::uint32_t atFullSize(Viewer& v, int x, int y) {
    v.s->view.fullSizeView = 1;
    v.s->view.fullViewX = x;
    v.s->view.fullViewY = y;
    v.paint();
    v.s->view.fullSizeView = 0;
    return v.at(0, 0);
}

TEST(Paint, ACentredPhotoWithItsFourBorders) {
    Viewer v(1920, 1080, {{"a.bmp", plainBitmap(640, 480, rgb(200, 100, 50))}});
    v.paint();
    ASSERT_EQ(v.ws.presentCount, 1);
    ASSERT_EQ(v.ws.shownWidth, 1920);
    ASSERT_EQ(v.ws.shownHeight, 1080);
    EXPECT_EQ(v.s->reloadPending, 0);
    struct Probe {
        int x, y;
        std::uint32_t colour;
    } probes[] = {
        {640, 300, rgb(200, 100, 50)}, {1279, 779, rgb(200, 100, 50)}, {960, 540, rgb(200, 100, 50)},
        {639, 540, kBorder},           {1280, 540, kBorder},           {960, 299, kBorder},
        {960, 780, kBorder},           {0, 0, kBorder},                {1919, 1079, kBorder},
    };
    for (const Probe& p : probes) EXPECT_EQ(v.at(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The frame is kept as composed. The full-size view shows the photo at 100% from its rows,
    // with no photo-sized surface made for it.
    ASSERT_TRUE(v.s->window.frameSurface);
    EXPECT_EQ(std::memcmp(v.s->window.frameSurface.buffer.data(), v.ws.shown.data(), v.s->window.frameSurface.buffer.size()), 0);
    EXPECT_EQ(atFullSize(v, 639, 479), rgb(200, 100, 50));
    EXPECT_EQ(atFullSize(v, 640, 479), kBorder);
    EXPECT_EQ(atFullSize(v, 639, 480), kBorder);
    EXPECT_FALSE(v.s->window.fullImageSurface);
}

TEST(Paint, BordersAreFilledLeftRightTopBottomUnderTheirTests) {
    struct Case {
        int w, h;
        std::vector<Rect> fills;
    } cases[] = {
        {640, 480, {{0, 0, 640, 1080}, {1280, 0, 1920, 1080}, {0, 0, 1920, 300}, {0, 780, 1920, 1080}}},
        {1000, 1500, {{0, 0, 600, 1080}, {1320, 0, 1920, 1080}}},
        {2400, 800, {{0, 0, 1920, 220}, {0, 860, 1920, 1080}}},
        {1920, 1080, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Viewer v(1920, 1080, {{"a.bmp", plainBitmap(c.w, c.h, rgb(0, 200, 0))}});
        v.paint();
        BorderFills fills = borderFills(v.s->view.placement);
        ASSERT_EQ(fills.count, int(c.fills.size()));
        for (int i = 0; i < fills.count; ++i) EXPECT_EQ(fills.rects[std::size_t(i)], c.fills[std::size_t(i)]) << i;
        // What was filled shows the border colour, and the photo fills everything else.
        for (const Rect& r : c.fills) {
            EXPECT_EQ(v.at(r.left, r.top), kBorder);
            EXPECT_EQ(v.at(r.right - 1, r.bottom - 1), kBorder);
        }
        EXPECT_EQ(v.at(960, 540), rgb(0, 200, 0));
    }
}

TEST(Paint, InvertedBordersOfFillScreenPaintNothing) {
    // 4000 x 200 scaled to cover 400 x 30: a Cover height destination beyond both sides.
    Viewer v(400, 30, {{"wide.bmp", bitmapFile(4000, 200, [](int x, int) { return x < 2000 ? rgb(255, 0, 0) : rgb(0, 0, 255); })}});
    v.s->view.fillScreen = 1;
    v.paint();
    EXPECT_EQ((Rect{v.s->view.placement.destLeft, v.s->view.placement.destTop, v.s->view.placement.destRight, v.s->view.placement.destBottom}), (Rect{-100, 0, 500, 30}));
    EXPECT_EQ(borderFills(v.s->view.placement).count, 2);
    EXPECT_EQ(v.at(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(v.at(199, 29), rgb(255, 0, 0));
    EXPECT_EQ(v.at(200, 15), rgb(0, 0, 255));
    EXPECT_EQ(v.at(399, 29), rgb(0, 0, 255));
}

TEST(Paint, TheFullSizeViewReachesEveryRowWhenOnlySomeAreOnScreen) {
    // 80 x 80 covering 40 x 30: the destination {0, -5, 40, 35} leaves rows at both ends unseen.
    auto colour = [](int x, int y) { return rgb(unsigned(3 * x), unsigned(3 * y), 77); };
    for (int scrollY : {0, 5, -5}) {
        Viewer v(40, 30, {{"a.bmp", bitmapFile(80, 80, colour)}});
        v.s->view.fillScreen = 1;
        v.s->view.pan.scrollY = scrollY;
        v.paint();
        EXPECT_EQ(v.s->view.placement.destTop, -5 + scrollY);
        // Screen row 0 shows photo rows 2(5 - scrollY) and the next; its mean green says so.
        unsigned green = (v.at(20, 0) >> 8) & 0xFF;
        EXPECT_NEAR(double(green), 3.0 * (2 * (5 - scrollY) + 0.5), 1.0);
        for (int y : {0, 1, 9, 10, 40, 69, 70, 79})
            for (int x : {0, 41, 79}) ASSERT_EQ(atFullSize(v, x, y), colour(x, y)) << x << "," << y;
    }
}

TEST(Paint, TheOddExcessPixelIsPartOfThePhoto) {
    // 5 x 3 on 8 x 6: destination {1, 1, 7, 5}, one column and one row more than the photo.
    Viewer v(8, 6, {{"a.bmp", plainBitmap(5, 3, rgb(9, 99, 199))}});
    v.paint();
    EXPECT_EQ((Rect{v.s->view.placement.destLeft, v.s->view.placement.destTop, v.s->view.placement.destRight, v.s->view.placement.destBottom}), (Rect{1, 1, 7, 5}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool photo = x >= 1 && x < 7 && y >= 1 && y < 5;
            EXPECT_EQ(v.at(x, y), photo ? rgb(9, 99, 199) : kBorder) << x << "," << y;
        }
}

TEST(Paint, ACopyingRepaintLoadsAndScalesNothing) {
    Viewer v(320, 240, {{"a.bmp", plainBitmap(64, 48, rgb(1, 2, 3))}});
    v.paint();
    const std::uint8_t* bytes = v.s->shown.fileBytes.data();
    const std::uint8_t* frame = v.s->window.frameSurface.buffer.data();
    std::vector<std::uint32_t> first = v.ws.shown;

    // The file changes on disk; copying repaints neither read nor show it.
    v.scratch->write("a.bmp", plainBitmap(64, 48, rgb(250, 250, 250)));
    for (int i = 0; i < 3; ++i) v.paint();
    EXPECT_EQ(v.ws.presentCount, 4);
    EXPECT_EQ(v.s->shown.fileBytes.data(), bytes);
    EXPECT_EQ(v.s->window.frameSurface.buffer.data(), frame);
    EXPECT_FALSE(v.s->window.fullImageSurface);
    EXPECT_EQ(v.ws.shown, first);
    EXPECT_EQ(atFullSize(v, 63, 47), rgb(1, 2, 3));

    // A reload does read it.
    v.reload();
    EXPECT_EQ(v.at(160, 120), rgb(250, 250, 250));
    EXPECT_EQ(atFullSize(v, 63, 47), rgb(250, 250, 250));
}

TEST(Paint, TheHintIsANoteOverTheFirstCompletedFrameNeverABox) {
    Viewer v(320, 240, {{"bad.jpg", std::vector<unsigned char>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'}},
                        {"a.bmp", plainBitmap(64, 48, rgb(1, 2, 3))}});
    v.s->showMenuHint = 1;
    // A photo that cannot be shown completes the repaint too: the empty frame, the box that says
    // why, and the hint on the frame after the presentation, with its timer; no second box.
    v.paint();
    EXPECT_EQ(v.ws.presentCount, 1);
    ASSERT_EQ(v.ws.messages.size(), 1u);
    EXPECT_EQ(v.ws.note.firstLine, kMenuHintText);
    EXPECT_EQ(v.ws.note.place, NotePlace::Bottom);
    EXPECT_EQ(v.ws.timers.count(kHintTimer), 1u);
    EXPECT_LT(v.ws.count("present 1"), int(v.ws.calls.size()));
    EXPECT_EQ(v.s->showMenuHint, 0);
    // Once per run.
    v.s->list.currentIndex = 1;
    v.reload();
    v.paint();
    EXPECT_EQ(v.ws.count("showNote"), 1);
    EXPECT_EQ(v.ws.count("setTimer"), 1);
}

TEST(Paint, AJpegThatCannotBeDecodedEndsTheRepaintAtOnce) {
    Viewer v(320, 240, {{"bad.jpg", std::vector<unsigned char>{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6}}});
    v.s->showMenuHint = 1;
    v.paint();
    EXPECT_EQ(v.ws.count("destroyWindow 1"), 1);
    EXPECT_EQ(v.ws.presentCount, 0);
    EXPECT_EQ(v.s->showMenuHint, 1);
    ASSERT_EQ(v.ws.messages.size(), 1u);  // the loader's own message, no hint
    EXPECT_FALSE(v.s->window.frameSurface);
}

// A photo that cannot be shown leaves nothing of the one before on screen, and the repaints that
// copy the frame (the box closing, the full-size view asked for) keep it empty.
TEST(Paint, APhotoNotShownLeavesTheEmptyFrameAndCopyingRepaintsKeepIt) {
    Viewer v(320, 240, {{"a.bmp", plainBitmap(64, 48, rgb(1, 2, 3))}, {"b.jpg", std::vector<unsigned char>{0xFF, 0xD8, 0x00}}});
    v.paint();
    ASSERT_EQ(v.at(160, 120), rgb(1, 2, 3));
    v.s->list.currentIndex = 1;
    v.reload();
    const std::vector<std::uint32_t> empty(v.ws.shown.size(), kBorder);
    EXPECT_EQ(v.ws.shown, empty);
    EXPECT_FALSE(v.s->shown.pixels);
    v.paint();
    EXPECT_EQ(v.ws.shown, empty);
    v.s->view.fullSizeView = 1;
    v.paint();
    EXPECT_EQ(v.ws.shown, empty);
}

// A file gone since it was shown: the empty frame, no full-size surface, and so for a list that
// deletion emptied.
TEST(Paint, AReloadThatLoadsNothingLeavesNoPictureOfTheOldPhoto) {
    Viewer v(320, 240, {{"a.bmp", plainBitmap(100, 80, rgb(10, 20, 30))}});
    v.paint();
    ASSERT_EQ(v.at(160, 120), rgb(10, 20, 30));
    std::filesystem::remove(*v.scratch / "a.bmp");
    v.s->list.currentIndex = 0;
    v.reload();
    EXPECT_FALSE(v.s->shown.pixels);
    EXPECT_FALSE(v.s->window.fullImageSurface);
    EXPECT_EQ(v.at(160, 120), kBorder);
    EXPECT_EQ(v.at(0, 0), kBorder);
    v.s->list.currentIndex = -1;
    v.reload();
    EXPECT_EQ(v.at(110, 80), kBorder);
    EXPECT_EQ(v.ws.presentCount, 3);
}

TEST(Paint, TheFullSizeViewShowsThePhotoAtItsOriginAndTheBorderColourBeyond) {
    // 600 x 100 on 300 x 200: every column its own red level, every row its own green level.
    Viewer v(300, 200, {{"a.bmp", bitmapFile(600, 100, [](int x, int y) { return rgb(unsigned(x % 256), unsigned(y), 7); })}});
    v.s->window.strip.shown = 1;
    v.s->window.strip.window = 77;
    v.paint();
    int textsSet = v.ws.count("setWindowText");
    v.s->view.fullSizeView = 1;
    v.s->view.fullViewX = 250;
    v.s->view.fullViewY = -50;
    v.paint();
    EXPECT_EQ(v.at(0, 50), rgb(250, 0, 7));
    EXPECT_EQ(v.at(299, 149), rgb((250 + 299) % 256, 99, 7));
    EXPECT_EQ(v.at(10, 49), kBorder);   // above the photo
    EXPECT_EQ(v.at(10, 150), kBorder);  // below it
    EXPECT_EQ(v.ws.count("setWindowText"), textsSet);  // no strip over the full-size view
    v.s->view.fullViewX = 450;  // past the right edge
    v.s->view.fullViewY = 0;
    v.paint();
    EXPECT_EQ(v.at(149, 0), rgb((450 + 149) % 256, 0, 7));
    EXPECT_EQ(v.at(150, 0), kBorder);
    // Leaving it shows the frame again.
    v.s->view.fullSizeView = 0;
    v.paint();
    EXPECT_EQ(std::memcmp(v.s->window.frameSurface.buffer.data(), v.ws.shown.data(), v.s->window.frameSurface.buffer.size()), 0);
    EXPECT_EQ(v.ws.count("setWindowText"), textsSet + 1);
}

// A JPEG's own rows are read backwards for a half turn, never copied: its full-size view at any
// origin is the upright photo's view at the opposite origin, turned, borders too.
TEST(Paint, TheFullSizeViewOfAHalfTurnedJpegIsTheUprightViewTurned) {
    // 97 x 61 on 40 x 30; every pixel differs from its neighbours, so a misplaced read shows.
    const std::vector<testing::PhotoFile> files = {{"a.jpg", testing::colourJpeg(97, 61, [](int x, int y) {
        return (unsigned(x) * 7 & 255) << 16 | (unsigned(y) * 5 & 255) << 8 | (unsigned(x * y) & 255);
    })}};
    Viewer upright(40, 30, files), turned(40, 30, files);
    turned.s->view.rotated = 1;
    upright.paint();
    turned.paint();
    ASSERT_FALSE(turned.s->shown.turnedCopy);
    auto fullSizeView = [](Viewer& v, int x, int y) {
        v.s->view.fullSizeView = 1;
        v.s->view.fullViewX = x;
        v.s->view.fullViewY = y;
        v.paint();
        return v.ws.shown;
    };
    struct Origin {
        int x, y;
    } origins[] = {{0, 0}, {30, 20}, {57, 31}, {-7, -3}, {80, 50}, {-35, 10}};
    for (const Origin& o : origins) {
        SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
        const std::vector<std::uint32_t> seen = fullSizeView(turned, o.x, o.y);
        std::vector<std::uint32_t> expected = fullSizeView(upright, 97 - 40 - o.x, 61 - 30 - o.y);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
        EXPECT_LT(std::count(seen.begin(), seen.end(), kBorder), 40 * 30);  // some of the photo is on screen
    }
    EXPECT_FALSE(turned.s->window.fullImageSurface);
}

TEST(Paint, TheStripTextIsSetAtEveryPresentingRepaint) {
    Viewer v(320, 240, {{"a.bmp", plainBitmap(16, 16, rgb(1, 2, 3))}});
    v.s->window.strip.shown = 1;
    v.s->window.strip.window = 77;
    v.paint();
    std::snprintf(v.s->captionText.data(), v.s->captionText.size(), "1/250s f/8");
    v.paint();
    v.paint();
    EXPECT_EQ(v.ws.count("setWindowText 77"), 3);
    EXPECT_EQ(v.ws.texts[77], "a.bmp     1/250s f/8");
    EXPECT_EQ(v.ws.calls.back(), "present 1");

    // No current photo (the list emptied by deletion): an empty name.
    v.s->list.currentIndex = -1;
    v.paint();
    EXPECT_EQ(v.ws.texts[77], "     1/250s f/8");
    v.s->list.currentIndex = 5;  // beyond the list
    v.paint();
    EXPECT_EQ(v.ws.texts[77], "     1/250s f/8");

    // The longest name and caption fill the text exactly.
    v.s->list.currentIndex = 0;
    v.s->list.names[0] = std::string(kNameSize - 1, 'n');
    std::memset(v.s->captionText.data(), 'c', kCaptionLength);
    v.s->captionText[kCaptionLength] = '\0';
    v.paint();
    EXPECT_EQ(v.ws.texts[77].size(), 511u);
    EXPECT_EQ(v.ws.texts[77], std::string(259, 'n') + "     " + std::string(247, 'c'));
}

TEST(Paint, ATurnedPhotoIsDrawnTurned) {
    // Left half red, right half blue; turned, red is on the right.
    Viewer v(40, 20, {{"a.bmp", bitmapFile(40, 20, [](int x, int) { return x < 20 ? rgb(255, 0, 0) : rgb(0, 0, 255); })}});
    v.s->view.rotated = 1;
    v.paint();
    EXPECT_EQ(v.at(0, 10), rgb(0, 0, 255));
    EXPECT_EQ(v.at(39, 10), rgb(255, 0, 0));
    EXPECT_EQ(atFullSize(v, 0, 0), rgb(0, 0, 255));
    EXPECT_EQ(atFullSize(v, 39, 19), rgb(255, 0, 0));
}

TEST(Paint, AResizedWindowGetsASurfaceOfItsNewSize) {
    Viewer v(320, 240, {{"a.bmp", plainBitmap(16, 16, rgb(1, 2, 3))}});
    v.paint();
    v.s->window.clientRect = {0, 0, 400, 300};
    v.paint();  // copying: the old frame in the corner, the border colour around it
    EXPECT_EQ(v.ws.shownWidth, 400);
    EXPECT_EQ(v.at(160, 120), rgb(1, 2, 3));
    EXPECT_EQ(v.at(399, 299), kBorder);
    v.reload();
    EXPECT_EQ(v.at(200, 150), rgb(1, 2, 3));
    EXPECT_EQ(v.at(160, 120), kBorder);
}

// A new scale, perhaps with the window moved to another monitor (the platform has already made it
// cover that monitor): a strip on show is made again at the new scale, and a frame composed for
// another size is composed again, the photo centred at one photo pixel a device pixel. At the
// same size the frame is only copied.
TEST(Paint, AChangeOfScaleRemakesTheStripAndRecomposesForANewSize) {
    Viewer v(320, 240, {{"a.bmp", plainBitmap(16, 16, rgb(1, 2, 3))}});
    v.paint();
    v.move(10, 5);
    ASSERT_TRUE(v.s->window.strip.shown);
    const WindowHandle oldStrip = v.s->window.strip.window;
    EXPECT_EQ(v.ws.geometry[oldStrip].height, 25);
    v.paint();

    v.ws.scale = 2.0;
    EXPECT_EQ(v.send(Msg::DpiChanged), 0);
    ASSERT_TRUE(v.s->window.strip.shown);
    EXPECT_FALSE(v.ws.alive.count(oldStrip));
    EXPECT_EQ(v.ws.geometry[v.s->window.strip.window].height, 50);
    EXPECT_EQ(v.ws.geometry[v.s->window.strip.button(StripButton::Exit)].x, 320 - 100);
    EXPECT_FALSE(v.s->reloadPending) << "the same size keeps its frame";
    EXPECT_TRUE(v.ws.paintPending);

    v.send(Msg::Size, 0, makeLParam(640, 480));
    v.send(Msg::DpiChanged);
    EXPECT_TRUE(v.s->reloadPending);
    v.paint();
    EXPECT_EQ(v.ws.shownWidth, 640);
    EXPECT_EQ(v.ws.shownHeight, 480);
    EXPECT_EQ(v.at(312, 232), rgb(1, 2, 3));
    EXPECT_EQ(v.at(327, 247), rgb(1, 2, 3));
    EXPECT_EQ(v.at(311, 232), kBorder);
    EXPECT_EQ(v.at(328, 247), kBorder);
}

}  // namespace
}  // namespace glimmora
