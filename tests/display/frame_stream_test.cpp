// The frame stretched while the photo the window waits for is decoded: whatever rows have come when
// the window looks, the frame that stands for the composition is byte for byte the one composed
// from the whole photo, and it stands only for those very rows and that view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "decode/decode_ahead.h"
#include "decode/dib_rows.h"
#include "display/frame.h"
#include "display/frame_ahead.h"
#include "display/frame_stream.h"
#include "tests/decode/decode_test_support.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::Viewer;
using Bytes = std::vector<unsigned char>;

// Every pixel differs from its neighbours, so that a misplaced row shows.
Bytes patternedJpeg(int w, int h) {
    return testing::colourJpeg(w, h, [](int x, int y) {
        return (unsigned(x) * 7 & 255) << 16 | (unsigned(y) * 5 & 255) << 8 | (unsigned(x * y) & 255);
    });
}

std::vector<std::uint8_t> bytesOf(const Surface& f) {
    if (!f) return {};
    return {f.buffer.data(), f.buffer.data() + f.buffer.size()};
}

// The shown photo's rows published as a decode publishes them, in a buffer of their own whose rows
// not yet "written" are white: a band stretched from a row that had not come would show it.
struct Publication {
    Viewer& v;
    PageBuffer rows;
    std::size_t rowLength;
    int height;

    Publication(Viewer& viewer, std::uint64_t number)
        : v(viewer),
          rows(PageBuffer::allocate(viewer.s->shown.pixels.size())),
          rowLength(std::size_t(dibRowLength(std::uint64_t(viewer.s->shown.width), 24))),
          height(viewer.s->shown.height) {
        std::memset(rows.data(), 0xFF, rows.size());
        RowsStream& r = v.s->ahead.stream;
        r.rows = rows.data();
        r.rowLength = rowLength;
        r.width = v.s->shown.width;
        r.height = height;
        r.number = number;
        r.rowsDone.store(0);
    }
    // Rows [0, done) written; the window streams what it may.
    void arrive(int done) {
        std::memcpy(rows.data(), v.s->shown.pixels.data(), std::size_t(done) * rowLength);
        v.s->ahead.stream.rowsDone.store(done);
        while (streamFrame(*v.s)) {
        }
    }
    // The decode done and withdrawn: these rows become the shown photo's, numbered as published.
    void end() {
        arrive(height);
        v.s->ahead.stream.rows = nullptr;
        v.s->shown.pixels = std::move(rows);
        v.s->shown.streamNumber = v.s->ahead.stream.number;
        v.s->shown.frame.release();
    }
};

struct Case {
    const char* name;
    int screenWidth, screenHeight, photoWidth, photoHeight;
    bool fillScreen;
    std::vector<int> arrivals;  // rows done each time the window looks
};

TEST(FrameStream, WhateverRowsHaveComeTheFrameIsTheComposedOne) {
    const Case cases[] = {
        {"shrunk to fit", 320, 240, 500, 260, false, {0, 1, 40, 130, 259}},
        {"enlarged to fit", 320, 240, 90, 50, false, {1, 2, 25, 49}},
        {"taller than the screen", 320, 240, 150, 400, false, {10, 11, 200, 399}},
        {"Fill Screen, its top and bottom off screen", 320, 240, 500, 380, true, {3, 100, 379}},
        {"all rows at the first look", 320, 240, 500, 260, false, {260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer v(c.screenWidth, c.screenHeight, {{"a.jpg", patternedJpeg(c.photoWidth, c.photoHeight)}});
        v.s->view.fillScreen = c.fillScreen;
        v.paint();
        const std::vector<std::uint8_t> composed = bytesOf(v.s->window.frameSurface);
        const std::vector<std::uint32_t> shown = v.ws.shown;

        Publication published(v, 5);
        for (int done : c.arrivals) published.arrive(done);
        EXPECT_GT(v.s->ahead.stream.madeTo, 0);
        published.end();
        finishStreamedFrame(*v.s);
        ASSERT_TRUE(v.s->shown.frame);
        EXPECT_EQ(bytesOf(v.s->shown.frame.frame), composed);
        // The composition takes it, and the screen is as before.
        composeFrame(*v.s, {});
        EXPECT_FALSE(v.s->shown.frame);
        EXPECT_EQ(bytesOf(v.s->window.frameSurface), composed);
        presentFrame(*v.s, v.ws);
        EXPECT_EQ(v.ws.shown, shown);
    }
}

TEST(FrameStream, ItStandsOnlyForTheRowsAndViewItWasStretchedFor) {
    const struct {
        const char* name;
        std::function<void(Viewer&)> meanwhile;  // after the stream's rows came, before the load
        bool stands;
    } cases[] = {
        {"nothing changed", [](Viewer&) {}, true},
        {"rows of another decode", [](Viewer& v) { v.s->shown.streamNumber += 1; },
         false},
        {"other rows with that number",
         [](Viewer& v) {
             PageBuffer copy = PageBuffer::allocate(v.s->shown.pixels.size());
             std::memcpy(copy.data(), v.s->shown.pixels.data(), copy.size());
             v.s->shown.pixels = std::move(copy);
         },
         false},
        {"Fill Screen asked meanwhile", [](Viewer& v) { v.s->view.fillScreen = 1; }, false},
        {"Rotate asked meanwhile", [](Viewer& v) { v.s->view.rotated = 1; }, false},
        {"the window resized", [](Viewer& v) { v.s->window.clientRect = {0, 0, 300, 240}; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer v(320, 240, {{"a.jpg", patternedJpeg(500, 260)}});
        v.paint();
        Publication published(v, 9);
        published.arrive(100);
        published.end();
        c.meanwhile(v);
        finishStreamedFrame(*v.s);
        EXPECT_EQ(bool(v.s->shown.frame), c.stands);
        EXPECT_FALSE(v.s->ahead.stream.frame);
    }
}

TEST(FrameStream, AFrameTheJobMadeForThisViewStands) {
    Viewer v(320, 240, {{"a.jpg", patternedJpeg(500, 260)}});
    v.paint();
    Publication published(v, 3);
    published.arrive(200);
    published.end();
    v.s->shown.frame.key = currentFrameKey(*v.s);
    v.s->shown.frame.frame = makeSurface(320, 240);
    const std::uint8_t* made = v.s->shown.frame.frame.buffer.data();
    finishStreamedFrame(*v.s);
    EXPECT_EQ(v.s->shown.frame.frame.buffer.data(), made);
}

// The window's size known before the start photo's job has looked: the job composes the first
// frame, which the first repaint presents as it is; once the window waits for the photo (and
// would stretch it itself) the job makes none.
TEST(FrameStream, TheStartPhotosJobComposesTheFirstFrameOfferedInTime) {
    const std::vector<testing::PhotoFile> files = {{"a.jpg", patternedJpeg(500, 260)}};
    Viewer composed(320, 240, files);
    composed.paint();
    for (const bool offeredInTime : {true, false}) {
        SCOPED_TRACE(offeredInTime ? "offered in time" : "offered after the window began to wait");
        Viewer v(320, 240, files);
        v.s->ahead.worker.setMode(Worker::Mode::Held);
        startDecodeAheadOfStartPhoto(*v.s, v.s->list.pathOf(0));
        if (!offeredInTime) {
            EXPECT_FALSE(aheadComposesFrame(*v.s));  // the window waits first
        }
        v.send(Msg::Size, 0, makeLParam(320, 240));
        v.s->ahead.worker.wait();  // the job runs
        EXPECT_EQ(bool(v.s->ahead.photo.frame), offeredInTime);
        const std::uint8_t* made = v.s->ahead.photo.frame.frame.buffer.data();
        v.paint();
        if (offeredInTime) {
            EXPECT_EQ(v.s->window.frameSurface.buffer.data(), made);
        }
        EXPECT_EQ(bytesOf(v.s->window.frameSurface), bytesOf(composed.s->window.frameSurface));
        EXPECT_EQ(v.ws.shown, composed.ws.shown);
    }
}

// The start photo decoded on the worker's own thread while the window's first repaint waits for
// it: streamed or not, the screen shows the frame composed from the whole photo.
TEST(FrameStream, TheStartPhotoOnItsThreadShowsTheComposedFrame) {
    const std::vector<testing::PhotoFile> files = {{"a.jpg", patternedJpeg(1600, 1200)}};
    Viewer threaded(640, 480, files), composed(640, 480, files);
    threaded.s->ahead.worker.setMode(Worker::Mode::Thread);
    startDecodeAheadOfStartPhoto(*threaded.s, threaded.s->list.pathOf(0));
    threaded.paint();
    // Past the repaint's short wait (a slow build): the job's wake, then the repaint it asks for.
    if (threaded.s->decoding.awaitingAhead) {
        threaded.s->ahead.worker.wait();
        EXPECT_EQ(threaded.ws.wakesPosted.exchange(0), 1);
        threaded.send(Msg::Wake);
        ASSERT_TRUE(threaded.ws.paintPending);
        threaded.ws.paintPending = false;
        threaded.paint();
    }
    ASSERT_FALSE(threaded.s->decoding.awaitingAhead);
    composed.paint();
    EXPECT_EQ(bytesOf(threaded.s->window.frameSurface), bytesOf(composed.s->window.frameSurface));
    EXPECT_EQ(threaded.ws.shown, composed.ws.shown);
    dropDecodeAhead(*threaded.s);
}

}  // namespace
}  // namespace glimmora
