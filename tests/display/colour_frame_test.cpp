// A photo's colours converted to the screen's where the frame draws it, through the recording
// fake: each view of a photo with a profile is the engine's conversion of the same view of the
// same pixels without one, a photo without a profile stays exact, and the screen's profile comes
// from the window system.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <turbojpeg.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/colour_engine.h"
#include "colour/signalled_profile.h"
#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "display/full_size_view.h"
#include "shell/main_window.h"
#include "shell/start.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

using testing::Viewer;
using Bytes = std::vector<unsigned char>;
using Frame = std::vector<std::uint32_t>;

constexpr int kScreenWidth = 320, kScreenHeight = 240;
constexpr int kPhotoWidth = 400, kPhotoHeight = 200;  // wider than the screen: the 100% view takes it

// A JPEG (4:4:4, quality 95) of colour(x, y) as R, G, B; grey when `grey` (the first channel).
Bytes jpegOf(const std::function<std::array<unsigned char, 3>(int, int)>& colour, int w = kPhotoWidth,
             int h = kPhotoHeight, bool grey = false) {
    const int channels = grey ? 1 : 3;
    Bytes pixels(std::size_t(w) * std::size_t(h) * std::size_t(channels));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = colour(x, y);
            std::memcpy(&pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * std::size_t(channels)], c.data(),
                        std::size_t(channels));
        }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, pixels.data(), w, 0, h, grey ? TJPF_GRAY : TJPF_RGB, &jpeg, &size, grey ? TJSAMP_GRAY : TJSAMP_444,
                95, 0);
    Bytes bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return bytes;
}

// Saturated colours everywhere, so that a wide-gamut profile moves every pixel.
Bytes gradientJpeg() {
    return jpegOf([](int x, int y) {
        return std::array<unsigned char, 3>{(unsigned char)(x * 255 / (kPhotoWidth - 1)),
                                            (unsigned char)(y * 255 / (kPhotoHeight - 1)), (unsigned char)(200 - x / 4)};
    });
}

// The JPEG with one APP2 "ICC_PROFILE" segment per entry of `chunks` (number, count, bytes) after
// its start of image.
struct IccChunk {
    int number, count;
    Bytes bytes;
};
Bytes withChunks(const Bytes& jpeg, const std::vector<IccChunk>& chunks) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (const IccChunk& c : chunks) {
        const std::size_t length = 2 + 14 + c.bytes.size();
        const unsigned char header[] = {0xFF, 0xE2, (unsigned char)(length >> 8), (unsigned char)length, 'I', 'C', 'C',
                                        '_',  'P',  'R', 'O', 'F', 'I', 'L', 'E', 0, (unsigned char)c.number,
                                        (unsigned char)c.count};
        out.insert(out.end(), std::begin(header), std::end(header));
        out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}
Bytes withProfile(const Bytes& jpeg, const Bytes& icc) { return withChunks(jpeg, {{1, 1, icc}}); }

// Adobe RGB (1998)'s primaries and curve, and Display P3's, made with lcms2.
Bytes adobeRgb() { return profileFromGamma(256.0 / 563.0, Chromaticities{0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06}); }
Bytes displayP3() { return profileFromCicp(12, 13); }

Bytes savedProfile(cmsHPROFILE p) {
    Bytes bytes;
    cmsUInt32Number size = 0;
    if (p && cmsSaveProfileToMem(p, nullptr, &size)) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(p, bytes.data(), &size)) bytes.clear();
    }
    if (p) cmsCloseProfile(p);
    return bytes;
}
// A grey profile of linear light: its darks come out much lighter on an sRGB screen.
Bytes linearGrey() {
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    Bytes bytes = savedProfile(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    return bytes;
}

// The engine's transform of a photo for a screen, from an engine of the test's own.
std::shared_ptr<const ColourTransform> expectedTransform(const Bytes& screen, const Bytes& icc,
                                                        PhotoChannels channels = PhotoChannels::Colour) {
    ColourEngineHandle engine = makeColourEngine();
    setScreenProfile(*engine, screen);
    return transformForPhoto(*engine, icc, channels);
}

// `frame` with `t` applied over `area`: what the screen shows when exactly that area is converted.
Frame convertedOver(const Frame& frame, const ColourTransform& t, Rect area) {
    Surface s = makeSurface(kScreenWidth, kScreenHeight);
    std::memcpy(s.buffer.data(), frame.data(), frame.size() * 4);
    transformSurfaceArea(t, s, area.left, area.top, area.right, area.bottom);
    return Frame(reinterpret_cast<const std::uint32_t*>(s.buffer.data()),
                 reinterpret_cast<const std::uint32_t*>(s.buffer.data()) + frame.size());
}

// Frames compared pixel by pixel: the first that differs, or success.
::testing::AssertionResult sameFrame(const Frame& shown, const Frame& expected) {
    if (shown.size() != expected.size())
        return ::testing::AssertionFailure() << shown.size() << " pixels shown, " << expected.size() << " expected";
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != expected[i])
            return ::testing::AssertionFailure() << "pixel " << i % kScreenWidth << "," << i / kScreenWidth << " is "
                                                 << std::hex << shown[i] << ", expected " << expected[i];
    return ::testing::AssertionSuccess();
}

Rect destination(const Viewer& v) {
    const Placement& p = v.s->view.placement;
    return {p.destLeft, p.destTop, p.destRight, p.destBottom};
}

// The repaint a command or message asked for, run (the fixture's window has no procedure in the
// fake).
void settle(Viewer& v) {
    for (int i = 0; i < 4 && v.ws.paintPending; ++i) {
        v.ws.paintPending = false;
        v.paint();
    }
}

// A viewer of one photo on a screen with `screenProfile`, as a colour daemon would have it set.
std::unique_ptr<Viewer> viewerOf(const Bytes& photo, const Bytes& screenProfile = {}) {
    auto v = std::make_unique<Viewer>(kScreenWidth, kScreenHeight, std::vector<testing::PhotoFile>{{"photo.jpg", photo}});
    v->ws.screenProfile = screenProfile;
    v->send(Msg::DisplayChange);  // as at window creation: the profile is read before the first frame
    v->paint();
    settle(*v);
    return v;
}

struct ViewCase {
    const char* name;
    std::function<void(Viewer&)> act;
};
const ViewCase kViews[] = {
    {"fit", [](Viewer&) {}},
    {"Fill Screen", [](Viewer& v) { fillScreenCommand(*v.s, v.ws); }},
    {"Rotate", [](Viewer& v) { rotateCommand(*v.s, v.ws); }},
    {"Fill Screen turned",
     [](Viewer& v) {
         fillScreenCommand(*v.s, v.ws);
         settle(v);
         rotateCommand(*v.s, v.ws);
     }},
    {"a pan step",
     [](Viewer& v) {
         fillScreenCommand(*v.s, v.ws);
         settle(v);
         panPhoto(*v.s, v.ws, Key::Left);
     }},
};

TEST(ColourFrame, EachViewOfAProfiledPhotoIsTheEngineOverTheSameViewWithout) {
    const Bytes plain = gradientJpeg();
    for (const Bytes& screen : {Bytes{}, displayP3()}) {
        const auto t = expectedTransform(screen, adobeRgb());
        ASSERT_NE(t, nullptr);
        for (const ViewCase& view : kViews) {
            SCOPED_TRACE(std::string(view.name) + (screen.empty() ? ", sRGB screen" : ", P3 screen"));
            // The photo without a profile is sRGB: on the P3 screen it is converted too, by
            // another transform; on both screens the rows decoded are the same.
            auto without = viewerOf(plain), with = viewerOf(withProfile(plain, adobeRgb()), screen);
            view.act(*without);
            view.act(*with);
            settle(*without);
            settle(*with);
            ASSERT_EQ(destination(*without), destination(*with));
            const Frame expected = convertedOver(without->ws.shown, *t, destination(*without));
            EXPECT_NE(expected, without->ws.shown) << "the profile changes the colours";
            EXPECT_TRUE(sameFrame(with->ws.shown, expected));
            // Copying repaints put back the same frame: nothing is converted twice.
            with->paint();
            with->paint();
            EXPECT_TRUE(sameFrame(with->ws.shown, expected));

            // The 100% view around the centre: what the copy puts on the window is converted,
            // the border colour below the photo's 200 rows is not.
            startFullSizeView(*without->s, without->ws, kScreenWidth / 2, kScreenHeight / 2);
            startFullSizeView(*with->s, with->ws, kScreenWidth / 2, kScreenHeight / 2);
            ASSERT_TRUE(with->s->view.fullSizeView);
            settle(*without);
            settle(*with);
            const View& at = with->s->view;
            const Rect photoArea{-at.fullViewX, -at.fullViewY, kPhotoWidth - at.fullViewX, kPhotoHeight - at.fullViewY};
            EXPECT_TRUE(sameFrame(with->ws.shown, convertedOver(without->ws.shown, *t, photoArea)));
            EXPECT_EQ(with->at(kScreenWidth / 2, kScreenHeight - 1), kBorderColour);
            // Released: the composed frame again, as it was.
            endFullSizeView(*with->s, with->ws);
            settle(*with);
            EXPECT_TRUE(sameFrame(with->ws.shown, expected));
        }
    }
}

// One colour over the whole photo: every view shows the same converted colour, the engine's
// conversion of the decoded one.
TEST(ColourFrame, FitFillRotatePanAndTheFullSizeViewShowOneColourAlike) {
    const Bytes plain = jpegOf([](int, int) { return std::array<unsigned char, 3>{40, 180, 90}; });
    auto without = viewerOf(plain);
    const std::uint32_t decoded = without->at(kScreenWidth / 2, kScreenHeight / 2);
    const Frame one(kScreenWidth * kScreenHeight, decoded);
    const std::uint32_t converted = convertedOver(one, *expectedTransform({}, adobeRgb()), {0, 0, 1, 1})[0];
    ASSERT_NE(converted, decoded);

    auto v = viewerOf(withProfile(plain, adobeRgb()));
    auto centre = [&] { return v->at(kScreenWidth / 2, kScreenHeight / 2); };
    EXPECT_EQ(centre(), converted) << "fit";
    fillScreenCommand(*v->s, v->ws);
    settle(*v);
    EXPECT_EQ(centre(), converted) << "Fill Screen";
    panPhoto(*v->s, v->ws, Key::Right);
    settle(*v);
    EXPECT_EQ(centre(), converted) << "pan";
    rotateCommand(*v->s, v->ws);
    settle(*v);
    EXPECT_EQ(centre(), converted) << "Rotate";
    startFullSizeView(*v->s, v->ws, 0, 0);
    settle(*v);
    EXPECT_EQ(v->at(0, 0), converted) << "100%";
}

TEST(ColourFrame, PhotosInSrgbOnAnSrgbScreenAreShownExactly) {
    const Bytes plain = gradientJpeg();
    auto reference = viewerOf(plain);
    struct Case {
        const char* name;
        Bytes photo;
    } cases[] = {
        {"no profile", plain},
        {"an sRGB profile made with lcms2", withProfile(plain, profileFromCicp(1, 13))},
        {"the screen's own profile on that screen", withProfile(plain, displayP3())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool onP3 = std::string(c.name).find("screen's own") != std::string::npos;
        auto v = viewerOf(c.photo, onP3 ? displayP3() : Bytes{});
        EXPECT_EQ(v->s->shown.colour.transform, nullptr);
        EXPECT_TRUE(sameFrame(v->ws.shown, reference->ws.shown));
    }
}

// Profiles that lcms2 refuses or that do not fit the rows, and chunks that make no profile: the
// photo is sRGB, exact on an sRGB screen and converted as sRGB on another.
TEST(ColourFrame, ABrokenProfileShowsThePhotoAsSrgb) {
    const Bytes plain = gradientJpeg();
    Bytes cut = adobeRgb();
    cut.resize(cut.size() / 2);
    struct Case {
        const char* name;
        Bytes photo;
    } cases[] = {
        {"not a profile", withProfile(plain, Bytes(300, 'x'))},
        {"cut short", withProfile(plain, cut)},
        {"Lab", withProfile(plain, savedProfile(cmsCreateLab4Profile(nullptr)))},
        {"grey on colour rows", withProfile(plain, linearGrey())},
        {"a chunk given twice", withChunks(plain, {{1, 2, adobeRgb()}, {1, 2, adobeRgb()}})},
        {"a chunk missing", withChunks(plain, {{2, 2, adobeRgb()}})},
    };
    for (const Bytes& screen : {Bytes{}, displayP3()}) {
        auto reference = viewerOf(plain, screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (screen.empty() ? ", sRGB screen" : ", P3 screen"));
            auto v = viewerOf(c.photo, screen);
            EXPECT_TRUE(sameFrame(v->ws.shown, reference->ws.shown));
        }
    }
}

TEST(ColourFrame, AGreyPhotoIsConvertedThroughItsGreyProfile) {
    const Bytes plain = jpegOf([](int x, int) { return std::array<unsigned char, 3>{(unsigned char)(x * 255 / 399), 0, 0}; },
                               kPhotoWidth, kPhotoHeight, true);
    auto without = viewerOf(plain);
    auto with = viewerOf(withProfile(plain, linearGrey()));
    EXPECT_EQ(with->s->shown.colour.channels, PhotoChannels::Grey);
    const auto t = expectedTransform({}, linearGrey(), PhotoChannels::Grey);
    ASSERT_NE(t, nullptr);
    const Frame expected = convertedOver(without->ws.shown, *t, destination(*without));
    EXPECT_NE(expected, without->ws.shown);
    EXPECT_TRUE(sameFrame(with->ws.shown, expected));
}

// The screen's profile as the window system gives it: read when the display changes, the frame
// recomposed for it, and nothing done when it is the same.
TEST(ColourFrame, TheScreensProfileFromTheWindowSystemIsUsed) {
    const Bytes plain = gradientJpeg();
    auto v = viewerOf(plain);
    const Frame exact = v->ws.shown;

    v->ws.screenProfile = displayP3();
    v->send(Msg::DisplayChange);
    EXPECT_TRUE(v->s->reloadPending);
    settle(*v);
    EXPECT_TRUE(sameFrame(v->ws.shown, convertedOver(exact, *expectedTransform(displayP3(), {}), destination(*v))))
        << "an sRGB photo on a P3 screen";

    const int presents = v->ws.presentCount;
    v->send(Msg::DisplayChange);
    EXPECT_FALSE(v->s->reloadPending) << "the same profile again";
    EXPECT_FALSE(v->ws.paintPending);
    EXPECT_EQ(v->ws.presentCount, presents);

    v->ws.screenProfile.clear();  // the daemon removed it
    v->send(Msg::DisplayChange);
    settle(*v);
    EXPECT_TRUE(sameFrame(v->ws.shown, exact));

    v->ws.screenProfile = Bytes(500, 'x');  // one lcms2 cannot open: the screen stays sRGB
    v->send(Msg::DisplayChange);
    settle(*v);
    EXPECT_TRUE(sameFrame(v->ws.shown, exact));
}

// The program's own start: the start photo is decoded on the worker before the window exists,
// and its first frame is still converted for the screen the window reads at its creation.
TEST(ColourFrame, TheFirstFrameIsConvertedForTheScreenReadAtCreation) {
    testing::ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    const Bytes plain = gradientJpeg();
    const std::string path = scratch.write("photo.jpg", withProfile(plain, adobeRgb()));
    auto s = testing::freshState();
    testing::FakeWindowSystem ws;
    ws.clientWidth = kScreenWidth;
    ws.clientHeight = kScreenHeight;
    ws.screenProfile = displayP3();
    ASSERT_EQ(takeCommandLine(*s, path), "");
    runViewer(*s, ws);
    ASSERT_GE(ws.presentCount, 1);
    const auto read = std::find(ws.calls.begin(), ws.calls.end(), "screenIccProfile 1");
    ASSERT_NE(read, ws.calls.end());
    EXPECT_LT(read - ws.calls.begin(), std::find(ws.calls.begin(), ws.calls.end(), "present 1") - ws.calls.begin());

    auto without = viewerOf(plain);
    EXPECT_TRUE(sameFrame(ws.shown, convertedOver(without->ws.shown, *expectedTransform(displayP3(), adobeRgb()), destination(*without))));
    s->ahead.worker.stop();
}

// A profiled photo decoded ahead has its transform made on the worker; the step only finds it.
// When the screen changes meanwhile, the step converts for the new screen.
TEST(ColourFrame, APhotoDecodedAheadBringsItsTransform) {
    const Bytes plain = gradientJpeg();
    const Bytes profiled = withProfile(plain, adobeRgb());
    auto reference = viewerOf(plain);
    for (bool screenChanges : {false, true}) {
        SCOPED_TRACE(screenChanges ? "the screen changes before the step" : "the same screen");
        Viewer v(kScreenWidth, kScreenHeight, {{"a.jpg", plain}, {"b.jpg", profiled}});
        v.paint();
        ASSERT_TRUE(v.s->ahead.active);
        ASSERT_NE(v.s->ahead.photo.colour.transform, nullptr) << "made on the worker";
        const int made = transformsMade(*v.s->colour.engine);
        Bytes screen;
        if (screenChanges) {
            screen = displayP3();
            v.ws.screenProfile = screen;
            v.send(Msg::DisplayChange);
            settle(v);
        }
        v.key(Key::Right);
        settle(v);
        ASSERT_EQ(v.s->list.currentIndex, 1);
        EXPECT_TRUE(v.s->shown.hasWholeDecode());
        EXPECT_TRUE(sameFrame(v.ws.shown, convertedOver(reference->ws.shown, *expectedTransform(screen, adobeRgb()), destination(v))));
        if (!screenChanges) {
            EXPECT_EQ(transformsMade(*v.s->colour.engine), made) << "the step made none";
        }
    }
}

}  // namespace
}  // namespace glimmora
