// Profiles made from colour signalled without one (PNG gAMA/cHRM, CICP): they convert as the
// profiles they stand for.
#include <gtest/gtest.h>

#include <limits>

#include "colour/colour_engine.h"
#include "colour/signalled_profile.h"
#include "tests/colour/colour_test_support.h"

namespace glimmora {
namespace {

using testing::Bytes;

Bytes shownOnSrgb(const Bytes& profile, const Bytes& rgb) {
    ColourEngineHandle engine = makeColourEngine();
    auto t = transformForPhoto(*engine, profile, PhotoChannels::Colour);
    if (!t) return rgb;
    Bytes bgr = testing::toBgr(rgb);
    transformBgrRows(*t, bgr.data(), int(bgr.size() / 3), 1, bgr.size());
    return testing::bgrToRgb(bgr);
}

TEST(SignalledProfile, CodePointsOfSrgbChangeNothing) {
    const Bytes samples = testing::sampleRgb();
    // BT.709 primaries with the sRGB curve are sRGB.
    const Bytes srgb = profileFromCicp(1, 13);
    ASSERT_FALSE(srgb.empty());
    ColourEngineHandle engine = makeColourEngine();
    EXPECT_EQ(transformForPhoto(*engine, srgb, PhotoChannels::Colour), nullptr);
}

TEST(SignalledProfile, WideGamutAndOtherCurvesConvert) {
    struct Case {
        const char* name;
        Bytes profile;
    };
    const std::vector<Case> cases = {
        {"Display P3", profileFromCicp(12, 13)},
        {"BT.2020, BT.709 curve", profileFromCicp(9, 1)},
        {"DCI-P3, gamma 2.8", profileFromCicp(11, 5)},
        {"BT.709, linear", profileFromCicp(1, 8)},
        {"gAMA 1/1.8, sRGB primaries", profileFromGamma(1 / 1.8, std::nullopt)},
        {"gAMA 1/2.2 and cHRM of BT.2020",
         profileFromGamma(1 / 2.2, Chromaticities{0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046})},
    };
    const Bytes samples = testing::sampleRgb();
    for (const Case& c : cases) {
        ASSERT_GT(c.profile.size(), 128u) << c.name;
        const Bytes shown = shownOnSrgb(c.profile, samples);
        EXPECT_GT(testing::worstDifference(shown, samples), 3) << c.name;
        // White stays white and black black.
        EXPECT_EQ(shownOnSrgb(c.profile, {0, 0, 0, 255, 255, 255}), (Bytes{0, 0, 0, 255, 255, 255})) << c.name;
    }
}

TEST(SignalledProfile, WhatCannotBeMadeIsNone) {
    EXPECT_TRUE(profileFromCicp(1, 16).empty()) << "PQ";
    EXPECT_TRUE(profileFromCicp(1, 18).empty()) << "HLG";
    EXPECT_TRUE(profileFromCicp(2, 13).empty()) << "unspecified primaries";
    EXPECT_TRUE(profileFromCicp(1, 2).empty()) << "unspecified transfer";
    EXPECT_TRUE(profileFromGamma(0, std::nullopt).empty());
    EXPECT_TRUE(profileFromGamma(-1, std::nullopt).empty());
    EXPECT_TRUE(profileFromGamma(std::numeric_limits<double>::infinity(), std::nullopt).empty());
    EXPECT_TRUE(profileFromGamma(0.45, Chromaticities{0.3, 0, 0.6, 0.3, 0.3, 0.6, 0.15, 0.06}).empty());
    EXPECT_TRUE(profileFromGamma(0.45, Chromaticities{0.3, 0.3, 1.6, 0.3, 0.3, 0.6, 0.15, 0.06}).empty());
}

// A decoded file's signals become the one profile its container means, the strongest first.
TEST(SignalledProfile, AFilesSignalsChooseItsProfile) {
    const Bytes embedded = profileFromCicp(12, 13);  // any real profile stands for the file's own
    ColourSignals iccAndGamma;
    iccAndGamma.iccProfile = embedded;
    iccAndGamma.gamma = 45455;
    ColourSignals srgbChunkAndGamma;
    srgbChunkAndGamma.srgbIntent = 0;
    srgbChunkAndGamma.gamma = 100000;
    ColourSignals nclxP3;
    nclxP3.hasNclx = true;
    nclxP3.colourPrimaries = 12;
    nclxP3.transferCharacteristics = 13;
    ColourSignals linearGamma;
    linearGamma.gamma = 100000;
    ColourSignals gammaWithPrimaries = linearGamma;
    gammaWithPrimaries.hasChromaticities = true;
    gammaWithPrimaries.whiteX = 31270, gammaWithPrimaries.whiteY = 32900;
    gammaWithPrimaries.redX = 68000, gammaWithPrimaries.redY = 32000;
    gammaWithPrimaries.greenX = 26500, gammaWithPrimaries.greenY = 69000;
    gammaWithPrimaries.blueX = 15000, gammaWithPrimaries.blueY = 6000;
    const Chromaticities p3{0.3127, 0.329, 0.68, 0.32, 0.265, 0.69, 0.15, 0.06};
    struct Case {
        const char* what;
        ColourSignals signals;
        Bytes profile;
    } cases[] = {
        {"nothing signalled is sRGB", ColourSignals{}, {}},
        {"an embedded profile wins over gAMA", iccAndGamma, embedded},
        {"PNG's sRGB chunk wins over gAMA", srgbChunkAndGamma, {}},
        {"HEIF's nclx code points", nclxP3, profileFromCicp(12, 13)},
        {"gAMA alone, on sRGB's primaries", linearGamma, profileFromGamma(1.0, std::nullopt)},
        {"gAMA with cHRM's primaries", gammaWithPrimaries, profileFromGamma(1.0, p3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(profileFromSignals(c.signals), c.profile);
    }
}

}  // namespace
}  // namespace glimmora
