// The colour engine over real and made profiles: conversions to sRGB as ImageMagick makes them,
// photos left exact where nothing is to convert, broken and unfitting profiles shown as sRGB.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "colour/colour_engine.h"
#include "colour/signalled_profile.h"
#include "tests/colour/colour_test_support.h"

namespace glimmora {
namespace {

using testing::Bytes;

// Every pixel of `rgb` through the transform, in both pixel forms, which must agree exactly;
// R, G, B order back.
Bytes convert(const ColourTransform& t, const Bytes& rgb) {
    Bytes bgr = testing::toBgr(rgb);
    transformBgrRows(t, bgr.data(), int(bgr.size() / 3), 1, bgr.size());
    Surface surface = makeSurface(int(rgb.size() / 3), 1);
    const Bytes bgrx = testing::toBgrx(rgb);
    std::memcpy(surface.buffer.data(), bgrx.data(), bgrx.size());
    transformSurfaceArea(t, surface, 0, 0, surface.width, 1);
    for (int x = 0; x < surface.width; ++x) {
        const std::uint8_t* p = surface.buffer.data() + x * 4;
        EXPECT_EQ(p[3], 0xFF) << "the fourth byte is kept";
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], bgr[std::size_t(x * 3 + c)]) << "surface and rows differ at " << x;
    }
    return testing::bgrToRgb(bgr);
}

Bytes displayP3() { return profileFromCicp(12, 13); }

// The profile with its bytes changed by `edit`.
Bytes edited(Bytes profile, void (*edit)(Bytes&)) {
    edit(profile);
    return profile;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}

// Every entry of the tag table with its field at `field` (4: offset, 8: size) set to `value`.
Bytes everyTag(Bytes b, std::size_t field, std::uint32_t value) {
    const std::uint32_t count = std::uint32_t(b[128]) << 24 | b[129] << 16 | b[130] << 8 | b[131];
    for (std::uint32_t i = 0; i < count && 132 + 12 * i + 12 <= b.size(); ++i) put32(b, 132 + 12 * i + field, value);
    return b;
}

TEST(ColourEngine, APhotoWithoutAProfileOnAnSrgbScreenIsLeftAlone) {
    ColourEngineHandle engine = makeColourEngine();
    EXPECT_EQ(transformForPhoto(*engine, {}, PhotoChannels::Colour), nullptr);
    EXPECT_EQ(transformForPhoto(*engine, {}, PhotoChannels::Grey), nullptr);
    EXPECT_EQ(transformsMade(*engine), 0);
}

// Profiles this test makes with lcms2 (so the table runs on every build), and hostile forms of
// them: each is shown as sRGB, which on an sRGB screen means no transform at all.
TEST(ColourEngine, BrokenAndUnfittingProfilesShowThePhotoAsSrgb) {
    const Bytes p3 = displayP3();
    ASSERT_GT(p3.size(), 128u);
    struct Case {
        const char* name;
        Bytes profile;
        PhotoChannels channels = PhotoChannels::Colour;
    };
    const std::vector<Case> cases = {
        {"random bytes", Bytes(600, 0x5A)},
        {"a header alone", Bytes(p3.begin(), p3.begin() + 128)},
        {"truncated inside its tags", Bytes(p3.begin(), p3.begin() + std::ptrdiff_t(p3.size() / 2))},
        {"shorter than a header", Bytes(p3.begin(), p3.begin() + 100)},
        {"a size field of 12", edited(p3, [](Bytes& b) { put32(b, 0, 12); })},
        {"a tag count of 4 billion", edited(p3, [](Bytes& b) { put32(b, 128, 0xFFFFFFF0u); })},
        {"tags past the end", everyTag(p3, 4, 0x7FFFFFF0u)},
        {"tags of 4 GiB", everyTag(p3, 8, 0xFFFFFFF0u)},
        {"tags at offset 0", everyTag(p3, 4, 0)},
        {"tags of 0 bytes", everyTag(p3, 8, 0)},
        {"a CMYK colour space on RGB rows", edited(p3, [](Bytes& b) { std::memcpy(&b[16], "CMYK", 4); })},
        {"a grey profile on colour rows", testing::systemProfile("Gray.icc").empty()
                                              ? Bytes(p3)  // stands in; the real one is in the table below
                                              : testing::systemProfile("Gray.icc")},
        {"a device link", edited(p3, [](Bytes& b) { std::memcpy(&b[12], "link", 4); })},
        {"an abstract profile", edited(p3, [](Bytes& b) { std::memcpy(&b[12], "abst", 4); })},
    };
    ColourEngineHandle engine = makeColourEngine();
    for (const Case& c : cases) {
        if (std::string(c.name) == "a grey profile on colour rows" && c.profile == p3) continue;
        EXPECT_EQ(transformForPhoto(*engine, c.profile, c.channels), nullptr) << c.name;
    }
    // The same profiles on a Display P3 screen: each photo is sRGB, converted to the screen.
    ASSERT_TRUE(setScreenProfile(*engine, p3));
    const Bytes srgbOnP3 = convert(*transformForPhoto(*engine, {}, PhotoChannels::Colour), testing::sampleRgb());
    for (const Case& c : cases) {
        if (c.profile == p3) continue;
        auto t = transformForPhoto(*engine, c.profile, c.channels);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(convert(*t, testing::sampleRgb()), srgbOnP3) << c.name;
    }
}

TEST(ColourEngine, ASizeFieldPastTheBytesReadsTheBytesThereAre) {
    // lcms2 takes a header's size larger than the profile as the profile's own length: its tags
    // are all there, so it converts as the intact profile does.
    const Bytes p3 = displayP3();
    ColourEngineHandle engine = makeColourEngine();
    auto intact = transformForPhoto(*engine, p3, PhotoChannels::Colour);
    auto claimed = transformForPhoto(*engine, edited(p3, [](Bytes& b) { put32(b, 0, 0xFFFFFFFFu); }), PhotoChannels::Colour);
    ASSERT_NE(intact, nullptr);
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(convert(*claimed, testing::sampleRgb()), convert(*intact, testing::sampleRgb()));
}

TEST(ColourEngine, TransformsAreKeptByProfileAndBounded) {
    ColourEngineHandle engine = makeColourEngine();
    const Bytes p3 = displayP3();
    auto first = transformForPhoto(*engine, p3, PhotoChannels::Colour);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(transformForPhoto(*engine, p3, PhotoChannels::Colour), first);
    EXPECT_EQ(transformsMade(*engine), 1);
    // More profiles than the cache holds: the first is made again, and still valid where held.
    for (int i = 0; i < int(kColourCacheSize); ++i)
        ASSERT_NE(transformForPhoto(*engine, profileFromGamma(0.3 + 0.05 * i, std::nullopt), PhotoChannels::Colour), nullptr);
    auto again = transformForPhoto(*engine, p3, PhotoChannels::Colour);
    EXPECT_NE(again, first);
    EXPECT_EQ(transformsMade(*engine), 2 + int(kColourCacheSize));
    EXPECT_EQ(convert(*again, testing::sampleRgb()), convert(*first, testing::sampleRgb()));
    // The same screen again keeps them; a new screen drops them all.
    ASSERT_TRUE(setScreenProfile(*engine, {}));
    EXPECT_EQ(transformForPhoto(*engine, p3, PhotoChannels::Colour), again);
    ASSERT_TRUE(setScreenProfile(*engine, profileFromCicp(9, 13)));
    transformForPhoto(*engine, p3, PhotoChannels::Colour);
    EXPECT_EQ(transformsMade(*engine), 3 + int(kColourCacheSize));
}

TEST(ColourEngine, TheScreenProfileIsTheTarget) {
    ColourEngineHandle engine = makeColourEngine();
    const Bytes p3 = displayP3();
    ASSERT_TRUE(setScreenProfile(*engine, p3));
    // The screen's own profile on a photo: nothing to do.
    EXPECT_EQ(transformForPhoto(*engine, p3, PhotoChannels::Colour), nullptr);
    // An sRGB photo on a P3 screen loses saturation: pure red is no longer pure.
    auto t = transformForPhoto(*engine, {}, PhotoChannels::Colour);
    ASSERT_NE(t, nullptr);
    const Bytes red = convert(*t, {255, 0, 0, 0, 0, 0, 255, 255, 255});
    EXPECT_LT(red[0], 240);
    EXPECT_GT(red[1], 20);
    EXPECT_EQ(Bytes(red.begin() + 3, red.end()), (Bytes{0, 0, 0, 255, 255, 255}));
    // A screen profile that cannot be used counts as sRGB.
    EXPECT_FALSE(setScreenProfile(*engine, Bytes(p3.begin(), p3.begin() + 200)));
    EXPECT_EQ(transformForPhoto(*engine, {}, PhotoChannels::Colour), nullptr);
    EXPECT_FALSE(setScreenProfile(*engine, edited(p3, [](Bytes& b) { std::memcpy(&b[16], "GRAY", 4); })));
}

TEST(ColourEngine, TwoThreadsGiveWhatOneGives) {
    ColourEngineHandle engine = makeColourEngine();
    auto t = transformForPhoto(*engine, displayP3(), PhotoChannels::Colour);
    ASSERT_NE(t, nullptr);
    const int width = 37, height = 29;
    const std::size_t rowLength = (std::size_t(width) * 3 + 3) / 4 * 4;
    Bytes rows(rowLength * height);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i * 7919 >> 3);
    Bytes one = rows, two = rows;
    transformBgrRows(*t, one.data(), width, height, rowLength, 1);
    transformBgrRows(*t, two.data(), width, height, rowLength, 2);
    EXPECT_EQ(one, two);
    for (int y = 0; y < height; ++y)
        for (std::size_t pad = std::size_t(width) * 3; pad < rowLength; ++pad)
            EXPECT_EQ(one[std::size_t(y) * rowLength + pad], rows[std::size_t(y) * rowLength + pad]) << "pads untouched";
    // An area of a surface: only its pixels change.
    Surface surface = makeSurface(20, 10);
    constexpr std::uint32_t kTeal = 0xFF2080C0u;
    for (int y = 0; y < 10; ++y) std::fill(surface.row(y), surface.row(y) + 20, kTeal);
    transformSurfaceArea(*t, surface, 5, 2, 15, 8, 2);
    EXPECT_EQ(surface.row(1)[7], kTeal);
    EXPECT_EQ(surface.row(4)[4], kTeal);
    EXPECT_NE(surface.row(4)[5], kTeal);
    EXPECT_EQ(surface.row(4)[5] >> 24, 0xFFu);
    EXPECT_EQ(surface.row(4)[15], kTeal);
    EXPECT_EQ(surface.row(8)[7], kTeal);
    transformSurfaceArea(*t, surface, -5, -5, 100, 100, 2);  // clipped to the surface
}

#if GLIMMORA_TEST_HOST_TOOLS
// lcms2's own unoptimised conversion of `rgb` from `profile` to its built-in sRGB, 8 bits in and out.
Bytes lcmsToSrgb(const Bytes& profile, const Bytes& rgb, int intent) {
    cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    cmsHTRANSFORM x = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE);
    Bytes result(rgb.size());
    if (x) cmsDoTransform(x, rgb.data(), result.data(), cmsUInt32Number(rgb.size() / 3));
    if (x) cmsDeleteTransform(x);
    cmsCloseProfile(out);
    if (in) cmsCloseProfile(in);
    return result;
}

// Real profiles (icc-profiles-free, ghostscript's set) and made ones, each photo's samples
// converted to an sRGB screen as ImageMagick's `convert -profile PHOTO -profile sRGB.icc` does,
// within 3 levels, and as lcms2 itself does. Both pixel forms agree exactly (convert()).
TEST(ColourEngine, ProfilesConvertAsImageMagickDoes) {
    struct Case {
        const char* name;
        Bytes profile;
        enum { Converted, Unchanged } expect;
        PhotoChannels channels = PhotoChannels::Colour;
        // Against lcms2's unoptimised pipeline: the engine's tables are within one level; a
        // profile made of tables runs on lcms2's own precalculated grid, within three.
        int lcmsTolerance = 1;
    };
    const std::vector<Case> cases = {
        {"sRGB (icc-profiles-free)", testing::systemProfile("sRGB.icc"), Case::Unchanged},
        {"sRGB (ghostscript)", testing::systemProfile("ghostscript/srgb.icc"), Case::Unchanged},
        {"Adobe RGB compatible", testing::systemProfile("compatibleWithAdobeRGB1998.icc"), Case::Converted},
        {"Adobe RGB (ghostscript a98)", testing::systemProfile("ghostscript/a98.icc"), Case::Converted},
        {"ProPhoto (ROMM RGB)", testing::systemProfile("ghostscript/rommrgb.icc"), Case::Converted},
        {"Display P3 (made with lcms2)", displayP3(), Case::Converted},
        {"Display P3 as a table of 17 points a side (made)", testing::tableProfileOf(displayP3(), 17), Case::Converted,
         PhotoChannels::Colour, 3},
        {"gamma 1.8, Rec. 709 primaries (made)", profileFromGamma(1 / 1.8, std::nullopt), Case::Converted},
        {"grey, gamma 2.2 (ghostscript sgray)", testing::systemProfile("ghostscript/sgray.icc"), Case::Converted,
         PhotoChannels::Grey},
        {"grey (icc-profiles-free Gray)", testing::systemProfile("Gray.icc"), Case::Converted, PhotoChannels::Grey},
        {"Adobe RGB on a grey photo", testing::systemProfile("compatibleWithAdobeRGB1998.icc"), Case::Converted,
         PhotoChannels::Grey},
    };
    testing::ScratchFolder scratch;
    ColourEngineHandle engine = makeColourEngine();
    for (const Case& c : cases) {
        ASSERT_FALSE(c.profile.empty()) << c.name << ": icc-profiles-free and ghostscript are needed";
        const bool grey = c.channels == PhotoChannels::Grey;
        Bytes samples = testing::sampleRgb();
        if (grey)
            for (std::size_t i = 0; i < samples.size(); i += 3) samples[i + 1] = samples[i + 2] = samples[i];
        auto t = transformForPhoto(*engine, c.profile, c.channels);
        if (c.expect == Case::Unchanged) {
            EXPECT_EQ(t, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.name;
        const Bytes ours = convert(*t, samples);
        const Bytes theirs = testing::imageMagickToSrgb(scratch, samples, c.profile, grey);
        EXPECT_LE(testing::worstDifference(ours, theirs), 3) << c.name << " against ImageMagick";
        if (!grey) {
            EXPECT_LE(testing::worstDifference(ours, lcmsToSrgb(c.profile, samples, INTENT_PERCEPTUAL)), c.lcmsTolerance)
                << c.name << " against lcms2";
        }
    }
}

TEST(ColourEngine, TheIssuesAdobeRgbPhotoShowsItsMeantColour) {
    // (40, 180, 81) in Adobe RGB is (0, 181, 71) in sRGB, as eog, gwenview and ImageMagick show it.
    ColourEngineHandle engine = makeColourEngine();
    auto t = transformForPhoto(*engine, testing::systemProfile("compatibleWithAdobeRGB1998.icc"), PhotoChannels::Colour);
    ASSERT_NE(t, nullptr);
    const Bytes shown = convert(*t, {40, 180, 81});
    EXPECT_LE(testing::worstDifference(shown, {0, 181, 71}), 1) << int(shown[0]) << "," << int(shown[1]) << "," << int(shown[2]);
}

TEST(ColourEngine, ACmykProfileOnRgbRowsIsSrgb) {
    ColourEngineHandle engine = makeColourEngine();
    for (const char* name : {"ghostscript/default_cmyk.icc", "ghostscript/ps_cmyk.icc", "ghostscript/lab.icc",
                             "CineLogCurve.icc"}) {
        const Bytes profile = testing::systemProfile(name);
        ASSERT_FALSE(profile.empty()) << name;
        EXPECT_EQ(transformForPhoto(*engine, profile, PhotoChannels::Colour), nullptr) << name;
    }
}
#endif

}  // namespace
}  // namespace glimmora
