// The zoom and the quarter turns: their rules as pure functions, and what the frame shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "display/enlarge.h"
#include "display/layout.h"
#include "display/zoom.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::bitmapFile;
using testing::rgb;
using testing::Viewer;

TEST(Zoom, StepsOfOneAndAHalfFromTheLayoutUpToEightTimesThePhoto) {
    // 6000 x 4000 fitted into 1920 x 1080: 1620 wide.
    std::vector<int> widths;
    for (int k = 0; k <= maxZoomSteps(1620, 6000); ++k) widths.push_back(zoomedLength(1620, 6000, k));
    EXPECT_EQ(widths, (std::vector<int>{1620, 2430, 3645, 5468, 8201, 12302, 18453, 27679, 41519, 48000}));
    // A small photo centred at its own size: 1.5, 2.25, ... up to 8 times its pixels.
    EXPECT_EQ(maxZoomSteps(100, 100), 6);
    EXPECT_EQ(zoomedLength(100, 100, 5), 759);
    EXPECT_EQ(zoomedLength(100, 100, 6), 800);
}

TEST(Zoom, AZoomedPhotoCoversTheScreenOrIsCentred) {
    struct Case {
        int origin, size, screen, expected;
    } cases[] = {{-50, 3000, 1920, -50}, {100, 3000, 1920, 0}, {-2000, 3000, 1920, -1080}, {-30, 1000, 1920, 460}};
    for (const Case& c : cases) EXPECT_EQ(keptOnScreen(c.origin, c.size, c.screen), c.expected) << c.origin;
}

TEST(Zoom, ThePhotoPointUnderThePointerStaysUnderItAsFarAsTheEdgesAllow) {
    // 4000 x 3000 fitted at 1440 x 1080, one step in: 2160 x 1620, which covers the 1920 x 1080
    // screen with its left edge between -240 and 0.
    const Rect from{240, 0, 1680, 1080};
    struct Case {
        const char* what;
        int x, y, left, top;
    } cases[] = {
        {"the centre", 960, 540, -120, -270},
        {"left of the centre, high", 800, 300, -40, -150},
        {"right of the centre, low", 1100, 1000, -190, -500},
        {"near the left edge: the photo's edge stops at the screen's", 500, 300, 0, -150},
        {"near the right edge", 1600, 1000, -240, -500},
    };
    for (const Case& c : cases) {
        const Rect to = zoomedRect(from, 2160, 1620, c.x, c.y, 1920, 1080);
        EXPECT_EQ(to.left, c.left) << c.what;
        EXPECT_EQ(to.top, c.top) << c.what;
        EXPECT_EQ(to.right - to.left, 2160) << c.what;
        EXPECT_EQ(to.bottom - to.top, 1620) << c.what;
    }
}

TEST(Zoom, InAndOutAgainGivesTheFitBackAndTheStepsStopAtTheBounds) {
    Viewer v("/photos", {"a.jpg"}, 0);
    v.s->shown.width = 4000;
    v.s->shown.height = 3000;
    v.s->view.placement = testing::placedAt(240, 0, 1680, 1080);
    EXPECT_FALSE(stepZoom(*v.s, -1, 960, 540)) << "nothing below fit";
    int steps = 0;
    while (stepZoom(*v.s, 1, 700, 400)) ++steps;
    EXPECT_EQ(steps, maxZoomSteps(1440, 4000));
    EXPECT_EQ(v.s->view.zoom.width, 32000);
    EXPECT_EQ(v.s->view.zoom.height, 24000);
    while (stepZoom(*v.s, -1, 700, 400)) --steps;
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(v.s->view.zoom.active());
}

TEST(Zoom, ADragOrAKeyMovesTheZoomedPhotoOnlyAsFarAsItsEdges) {
    Viewer v("/photos", {"a.jpg"}, 0);
    v.s->shown.width = 4000;
    v.s->shown.height = 3000;
    v.s->view.placement = testing::placedAt(240, 0, 1680, 1080);
    ASSERT_TRUE(stepZoom(*v.s, 1, 960, 540));  // 2160 x 1620, centred
    const Zoom z = v.s->view.zoom;
    EXPECT_EQ(z.left, -120);
    EXPECT_EQ(z.top, -270);
    startZoomDrag(*v.s, 500, 500);
    EXPECT_TRUE(dragZoomed(*v.s, 550, 480));
    EXPECT_EQ(v.s->view.zoom.left, -70);
    EXPECT_EQ(v.s->view.zoom.top, -290);
    EXPECT_TRUE(dragZoomed(*v.s, 2000, 2000));
    EXPECT_EQ(v.s->view.zoom.left, 0);
    EXPECT_EQ(v.s->view.zoom.top, 0);
    EXPECT_FALSE(dragZoomed(*v.s, 2100, 2100)) << "at its edges it moves no further";
    endZoomDrag(*v.s);
    EXPECT_FALSE(dragZoomed(*v.s, 0, 0));
    EXPECT_TRUE(moveZoomed(*v.s, -5000, -5000));
    EXPECT_EQ(v.s->view.zoom.left, 1920 - 2160);
    EXPECT_EQ(v.s->view.zoom.top, 1080 - 1620);
}

// The whole-pixel enlargement against the plain loop of its definition, on sources of three and
// four bytes a pixel, rows either way up, and rectangles partly off the target.
TEST(Enlarge, EachTargetPixelShowsTheSourcePixelOfItsBlock) {
    std::mt19937 random(7);
    for (int pixelBytes : {3, 4}) {
        const int w = 7, h = 5;
        const std::ptrdiff_t rowLength = (w * pixelBytes + 3) / 4 * 4;
        std::vector<std::uint8_t> bytes(std::size_t(rowLength * h));
        for (auto& b : bytes) b = std::uint8_t(random());
        for (bool bottomFirst : {false, true}) {
            StretchSource source{bytes.data() + (bottomFirst ? (h - 1) * rowLength : 0), bottomFirst ? -rowLength : rowLength,
                                 w, h, pixelBytes};
            for (Rect r : {Rect{0, 0, 21, 15}, Rect{-10, -4, 40, 31}, Rect{3, 2, 14, 9}, Rect{5, 5, 70, 26}}) {
                Surface target = makeSurface(32, 24);
                enlargeWholePixels(source, target, r.left, r.top, r.right, r.bottom);
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 32; ++x) {
                        std::uint32_t expected = 0;
                        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                            const int sx = (x - r.left) * w / (r.right - r.left), sy = (y - r.top) * h / (r.bottom - r.top);
                            const std::uint8_t* p = source.firstRow + sy * source.rowStride + sx * pixelBytes;
                            expected = rgb(p[2], p[1], p[0]);
                        }
                        ASSERT_EQ(target.row(y)[x], expected) << pixelBytes << " " << x << "," << y << " rect " << r.left;
                    }
            }
        }
    }
}

// An asymmetric photo: a red top-left corner, a green top-right, a blue bottom-left, grey
// elsewhere; 40 x 20, small enough to be shown at its own size in the middle of 200 x 100.
std::uint32_t corners(int x, int y) {
    if (x < 4 && y < 4) return rgb(255, 0, 0);
    if (x >= 36 && y < 4) return rgb(0, 255, 0);
    if (x < 4 && y >= 16) return rgb(0, 0, 255);
    return rgb(128, 128, 128);
}

struct CornerViewer : Viewer {
    CornerViewer() : Viewer(200, 100, {{"c.bmp", bitmapFile(40, 20, corners)}}) { paint(); }
    void press(std::uint32_t vk, bool shift = false) {
        ws.shiftHeld = shift;
        key(vk);
        paint();
    }
};

TEST(QuarterTurn, RTurnsThePhotoClockwiseAndShiftRBack) {
    CornerViewer v;
    const std::vector<std::uint32_t> upright = v.ws.shown;
    // Upright, 40 x 20 at (80, 40): red at its top left.
    EXPECT_EQ(v.at(81, 41), rgb(255, 0, 0));
    v.press('R');
    // Turned clockwise it stands 20 x 40 at (90, 30): red at the top right, green at the bottom
    // right, blue at the top left.
    EXPECT_EQ(v.at(108, 31), rgb(255, 0, 0));
    EXPECT_EQ(v.at(108, 68), rgb(0, 255, 0));
    EXPECT_EQ(v.at(91, 31), rgb(0, 0, 255));
    EXPECT_EQ(v.at(89, 50), 0xFF404040u) << "the border beside it";
    v.press('R', true);
    EXPECT_EQ(v.ws.shown, upright);
    for (int i = 0; i < 4; ++i) v.press('R');
    EXPECT_EQ(v.ws.shown, upright) << "four quarter turns are the photo as it was";
}

TEST(QuarterTurn, ItStandsOnTopOfRotate) {
    CornerViewer v;
    const std::vector<std::uint32_t> upright = v.ws.shown;
    v.s->view.rotated = true;
    v.reload();
    v.press('R');
    // A half and a quarter: anticlockwise, red at the bottom left.
    EXPECT_EQ(v.at(91, 68), rgb(255, 0, 0));
    v.press('R');
    EXPECT_EQ(v.ws.shown, upright) << "Rotate and two quarters";
}

TEST(ZoomFrame, PastOneHundredPercentEachPhotoPixelIsABlock) {
    // A 40 x 20 checkerboard centred in 200 x 100; '+' at its centre doubles... by 1.5 each step.
    Viewer v(200, 100, {{"k.bmp", bitmapFile(40, 20, [](int x, int y) { return (x + y) % 2 ? rgb(255, 255, 255) : rgb(0, 0, 0); })}});
    v.paint();
    v.move(100, 50);
    v.key(Key::OemPlus);
    v.paint();
    v.key(Key::OemPlus);
    v.paint();
    ASSERT_EQ(v.s->view.zoom.width, 90);
    // 90 x 45 centred: (55, 27) to (145, 72); columns of 2 or 3 pixels, all black or white.
    for (int x = 55; x < 145; ++x) {
        const std::uint32_t c = v.at(x, 40);
        EXPECT_TRUE(c == rgb(0, 0, 0) || c == rgb(255, 255, 255)) << x;
        EXPECT_EQ(c, ((x - 55) * 40 / 90 + (40 - 27) * 20 / 45) % 2 ? rgb(255, 255, 255) : rgb(0, 0, 0)) << x;
    }
    EXPECT_EQ(v.at(54, 40), 0xFF404040u);
    EXPECT_EQ(v.at(145, 40), 0xFF404040u);
    v.key('0');
    v.paint();
    EXPECT_EQ(v.at(80, 40), rgb(0, 0, 0));
    EXPECT_EQ(v.at(79, 40), 0xFF404040u) << "back at its own size";
}

}  // namespace
}  // namespace glimmora
