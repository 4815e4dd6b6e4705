// Frames made before they are asked for: the worker's frame of the photo decoded ahead, and the
// frame a photo keeps when the user steps or turns away. Whatever stands in, the screen gets the
// very frame the window's thread would have composed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/messages.h"
#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "display/frame_ahead.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::bitmapFile;
using testing::plainBitmap;
using testing::rgb;
using testing::Viewer;
using Bytes = std::vector<unsigned char>;

// A photo whose every pixel differs from its neighbours, so that any misplaced or mirrored read shows.
Bytes patterned(int w, int h, unsigned seed) {
    return bitmapFile(w, h, [seed](int x, int y) {
        return rgb((unsigned(x) * 7 + seed) & 255, (unsigned(y) * 5 + seed * 3) & 255, (unsigned(x * y) + seed) & 255);
    });
}

void repaint(Viewer& v) {
    if (v.ws.paintPending) {
        v.ws.paintPending = false;
        v.paint();
    }
}

void press(Viewer& v, std::uint32_t key) {
    v.key(key);
    repaint(v);
}

std::vector<std::uint8_t> frameBytes(const Viewer& v) {
    const Surface& f = v.s->window.frameSurface;
    if (!f) return {};
    return {f.buffer.data(), f.buffer.data() + f.buffer.size()};
}

// Sizes on a 320 x 240 screen. a is shown first, b is the photo ahead; a of another size than b
// leaves the parts b's layout does not draw showing a's frame.
struct Sizes {
    const char* name;
    int aWidth, aHeight, bWidth, bHeight;
    bool fillScreen;
};
const Sizes kSizes[] = {
    {"smaller than the screen, centred", 40, 30, 64, 48, false},
    {"taller, fitted with an odd margin that leaves a column undrawn", 40, 30, 102, 300, false},
    {"wider, fitted to the width", 40, 30, 501, 120, false},
    {"larger, fitted to the height", 40, 30, 700, 500, false},
    {"Fill Screen, covering the width", 40, 30, 400, 500, true},
    {"Fill Screen, covering the height", 40, 30, 900, 301, true},
};

// Between the first frame and the step: a change that the frame made ahead was not made for.
struct Change {
    const char* name;
    std::function<void(Viewer&)> make;
    bool preparedStandsIn;
};
const Change kChanges[] = {
    {"nothing", [](Viewer&) {}, true},
    {"a resized window", [](Viewer& v) { v.s->window.clientRect = {0, 0, 300, 250}; }, false},
    {"Fill Screen toggled", [](Viewer& v) {
         fillScreenCommand(*v.s, v.ws);
         repaint(v);
     }, false},
};

std::unique_ptr<Viewer> twoPhotos(const Sizes& c) {
    auto v = std::make_unique<Viewer>(
        320, 240, std::vector<testing::PhotoFile>{{"a.bmp", patterned(c.aWidth, c.aHeight, 1)},
                                                  {"b.bmp", patterned(c.bWidth, c.bHeight, 2)}});
    v->s->view.fillScreen = c.fillScreen;
    v->paint();
    return v;
}

TEST(PreparedFrame, AStepToAFrameMadeAheadShowsTheFrameTheStepWouldCompose) {
    for (const Sizes& c : kSizes) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(std::string(c.name) + ", then " + change.name);
            const auto aheadViewer = twoPhotos(c), composedViewer = twoPhotos(c);
            Viewer &ahead = *aheadViewer, &composed = *composedViewer;
            ASSERT_TRUE(ahead.s->ahead.photo.frame);
            change.make(ahead);
            press(ahead, Key::Right);
            // Taken, the frame leaves the photo; unused, it stays with it.
            EXPECT_EQ(!ahead.s->shown.frame, change.preparedStandsIn);

            composed.s->ahead.photo.frame.release();
            change.make(composed);
            press(composed, Key::Right);

            EXPECT_EQ(frameBytes(ahead), frameBytes(composed));
            EXPECT_EQ(ahead.ws.shown, composed.ws.shown);
            EXPECT_TRUE(ahead.s->window.fullImagePending);
        }
    }
}

// Back and forth: each photo comes back with its own rows and its frame. a's layout leaves a
// column undrawn, which shows the frame stepped from, as a composition's would; b covers the screen,
// so its frame comes back as first shown.
TEST(PreparedFrame, AStepBackTakesThePhotoBehindAndItsFrame) {
    const std::vector<testing::PhotoFile> photos = {
        {"a.bmp", patterned(102, 300, 1)}, {"b.bmp", patterned(400, 90, 2)}, {"c.bmp", patterned(50, 60, 3)}};
    Viewer v(320, 240, photos), composed(320, 240, photos);
    v.paint();
    composed.paint();
    const std::uint8_t* aRows = v.s->shown.pixels.data();
    press(v, Key::Right);
    press(composed, Key::Right);
    const std::vector<std::uint8_t> bFrame = frameBytes(v);
    const std::uint8_t* bRows = v.s->shown.pixels.data();
    EXPECT_EQ(v.s->ahead.behindName, "a.bmp");
    EXPECT_EQ(v.s->ahead.behind.pixels.data(), aRows);

    press(v, Key::Left);
    composed.s->ahead.behind.frame.release();
    press(composed, Key::Left);
    EXPECT_EQ(v.s->shown.pixels.data(), aRows);
    EXPECT_FALSE(v.s->shown.frame) << "the kept frame was taken";
    EXPECT_EQ(frameBytes(v), frameBytes(composed));
    EXPECT_EQ(v.ws.shown, composed.ws.shown);
    EXPECT_EQ(v.s->ahead.behindName, "b.bmp");

    press(v, Key::Right);
    EXPECT_EQ(v.s->shown.pixels.data(), bRows);
    EXPECT_EQ(frameBytes(v), bFrame);
    press(v, Key::Right);
    press(v, Key::Left);
    EXPECT_EQ(v.s->shown.pixels.data(), bRows);
    EXPECT_EQ(frameBytes(v), bFrame);
}

// The bytes decide: a photo replaced on disk by one of the same size is shown as it is now, never
// by the rows or the frame prepared for its old bytes.
TEST(PreparedFrame, AFileChangedSinceItsFrameWasMadeIsShownAsItIsNow) {
    const std::uint32_t kOld = rgb(10, 20, 30), kNew = rgb(200, 100, 50);
    struct Case {
        const char* name;
        std::function<void(Viewer&)> route;  // ends on a.bmp, which changed on the way
    } cases[] = {
        {"the photo ahead", [&](Viewer& v) {
             press(v, Key::Right);
             press(v, Key::Right);  // on c, with b behind and nothing ahead
             press(v, Key::Left);   // on b, a ahead
             v.scratch->write("a.bmp", plainBitmap(64, 48, kNew));
             press(v, Key::Left);
         }},
        {"the photo behind", [&](Viewer& v) {
             press(v, Key::Right);
             v.scratch->write("a.bmp", plainBitmap(64, 48, kNew));
             press(v, Key::Left);
         }},
        {"its own frame on Rotate back", [&](Viewer& v) {
             rotateCommand(*v.s, v.ws);
             repaint(v);
             v.scratch->write("a.bmp", plainBitmap(64, 48, kNew));
             rotateCommand(*v.s, v.ws);
             repaint(v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer v(320, 240, {{"a.bmp", plainBitmap(64, 48, kOld)}, {"b.bmp", plainBitmap(64, 48, kOld)},
                            {"c.bmp", plainBitmap(64, 48, kOld)}});
        v.paint();
        c.route(v);
        EXPECT_EQ(v.s->list.currentName(), "a.bmp");
        EXPECT_EQ(v.at(160, 120), kNew);
    }
}

TEST(PreparedFrame, RotateTwiceGivesTheFirstFrameBackByteForByte) {
    for (const Sizes& c : kSizes) {
        SCOPED_TRACE(c.name);
        const auto viewer = twoPhotos(c);
        Viewer& v = *viewer;
        press(v, Key::Right);
        const std::vector<std::uint8_t> first = frameBytes(v);
        const std::vector<std::uint32_t> shown = v.ws.shown;
        rotateCommand(*v.s, v.ws);
        repaint(v);
        EXPECT_NE(frameBytes(v), first);
        rotateCommand(*v.s, v.ws);
        repaint(v);
        EXPECT_EQ(frameBytes(v), first);
        EXPECT_EQ(v.ws.shown, shown);
    }
}

// A pan step moves the frame the window shows and composes only the band it uncovers: every frame
// on the way is the one a whole composition gives, for either axis, in both directions, up to the
// edges; and rows that changed on disk in between are composed whole.
TEST(PreparedFrame, APanStepMovesTheShownFrameAndGivesTheWholeComposition) {
    const struct {
        const char* name;
        int width, height;
        std::uint32_t forward, back;
    } photos[] = {{"tall, panned down and up", 400, 900, Key::Down, Key::Up},
                  {"wide, panned right and left", 1000, 301, Key::Right, Key::Left}};
    for (const auto& photo : photos) {
        const std::vector<testing::PhotoFile> files = {{"a.bmp", patterned(photo.width, photo.height, 1)}};
        Viewer v(320, 240, files), whole(320, 240, files);
        for (Viewer* each : {&v, &whole}) {
            each->s->view.fillScreen = true;
            each->paint();
        }
        const std::uint32_t keys[] = {photo.forward, photo.forward, photo.back, photo.forward, photo.forward,
                                      photo.forward, photo.forward, photo.back, photo.back, photo.back};
        int step = 0;
        for (std::uint32_t key : keys) {
            SCOPED_TRACE(std::string(photo.name) + ", step " + std::to_string(++step));
            if (step == 8)
                for (Viewer* each : {&v, &whole}) each->scratch->write("a.bmp", patterned(photo.width, photo.height, 9));
            panPhoto(*v.s, v.ws, key);
            repaint(v);
            // The same view composed whole: the window shows no frame of it to move.
            whole.s->view.pan = v.s->view.pan;
            whole.s->window.windowShowsKeyed = false;
            whole.reload();
            EXPECT_EQ(frameBytes(v), frameBytes(whole));
            EXPECT_EQ(v.ws.shown, whole.ws.shown);
        }
        EXPECT_NE(v.s->view.pan.scrollX + v.s->view.pan.scrollY, 0);
    }
}

TEST(PreparedFrame, ANewListDropsThePhotoBehind) {
    Viewer v(320, 240, {{"a.bmp", patterned(40, 30, 1)}, {"b.bmp", patterned(40, 30, 2)}});
    v.paint();
    press(v, Key::Right);
    ASSERT_TRUE(v.s->ahead.behind.pixels);
    ++v.s->list.generation;  // as every scan and deletion does
    v.reload();
    EXPECT_FALSE(v.s->ahead.behind.pixels);
    EXPECT_FALSE(v.s->ahead.behind.fileBytes);
    EXPECT_TRUE(v.s->ahead.behindName.empty());
    // Back to a: read and decoded anew, from the new list.
    press(v, Key::Left);
    EXPECT_EQ(v.s->list.currentName(), "a.bmp");
    EXPECT_TRUE(v.s->shown.hasWholeDecode());
}

TEST(PreparedFrame, UndrawnPartsAreWhatNeitherThePhotoNorTheBordersCover) {
    auto fills = [](std::vector<Rect> rects) {
        BorderFills f;
        for (const Rect& r : rects) f.rects[std::size_t(f.count++)] = r;
        return f;
    };
    const struct {
        const char* name;
        Rect dest;
        bool drawn;
        BorderFills fills;
        std::vector<Rect> undrawn;
    } cases[] = {
        {"photo and side borders cover all", {10, 0, 90, 50}, true, fills({{0, 0, 10, 50}, {90, 0, 100, 50}}), {}},
        {"an odd margin leaves one column", {10, 0, 89, 50}, true, fills({{0, 0, 10, 50}, {90, 0, 100, 50}}),
         {{89, 0, 90, 50}}},
        {"a photo past the screen's edges covers it", {-30, -5, 130, 60}, true, fills({}), {}},
        {"no photo drawn leaves its rectangle", {10, 10, 90, 40}, false,
         fills({{0, 0, 100, 10}, {0, 40, 100, 50}}), {{0, 10, 100, 40}}},
        {"top and bottom bands with nothing at the sides", {20, 10, 80, 40}, true,
         fills({{0, 0, 100, 10}, {0, 40, 100, 50}}), {{0, 10, 20, 40}, {80, 10, 100, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(undrawnRects(100, 50, c.dest, c.drawn, c.fills), c.undrawn);
    }
}

}  // namespace
}  // namespace glimmora
