#include "colour/signalled_profile.h"

#include <cmath>
#include <memory>

#include "colour/lcms_profiles.h"

namespace glimmora {
namespace {

struct ContextDeleter {
    void operator()(void* context) const {
        if (context) cmsDeleteContext(static_cast<cmsContext>(context));
    }
};
struct CurveDeleter {
    void operator()(cmsToneCurve* curve) const {
        if (curve) cmsFreeToneCurve(curve);
    }
};

constexpr Chromaticities kBt709{0.3127, 0.3290, 0.640, 0.330, 0.300, 0.600, 0.150, 0.060};
constexpr Chromaticities kBt2020{0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046};
constexpr Chromaticities kDciP3{0.314, 0.351, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
constexpr Chromaticities kDisplayP3{0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};

// An RGB profile of the primaries with one curve for all three channels, saved as ICC bytes.
std::vector<std::uint8_t> rgbProfile(const Chromaticities& p, cmsToneCurve* curve) {
    if (!curve) return {};
    std::unique_ptr<void, ContextDeleter> context(makeQuietLcmsContext());
    if (!context) return {};
    const cmsCIExyY white{p.whiteX, p.whiteY, 1.0};
    const cmsCIExyYTRIPLE primaries{{p.redX, p.redY, 1.0}, {p.greenX, p.greenY, 1.0}, {p.blueX, p.blueY, 1.0}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    LcmsProfile profile(cmsCreateRGBProfileTHR(static_cast<cmsContext>(context.get()), &white, &primaries, curves));
    if (!profile) return {};
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
    return bytes;
}

bool plausible(const Chromaticities& p) {
    for (double v : {p.whiteX, p.whiteY, p.redX, p.redY, p.greenX, p.greenY, p.blueX, p.blueY})
        if (!std::isfinite(v) || v < 0 || v > 1) return false;
    return p.whiteY > 0 && p.redY > 0 && p.greenY > 0 && p.blueY > 0;
}

}  // namespace

std::vector<std::uint8_t> profileFromGamma(double encodingGamma, const std::optional<Chromaticities>& primaries) {
    if (!std::isfinite(encodingGamma) || encodingGamma <= 0 || encodingGamma > 10) return {};
    const Chromaticities p = primaries.value_or(kBt709);
    if (!plausible(p)) return {};
    std::unique_ptr<cmsToneCurve, CurveDeleter> curve(cmsBuildGamma(nullptr, 1.0 / encodingGamma));
    return rgbProfile(p, curve.get());
}

std::vector<std::uint8_t> profileFromCicp(int primaries, int transfer) {
    Chromaticities p;
    switch (primaries) {
    case 1: p = kBt709; break;
    case 9: p = kBt2020; break;
    case 11: p = kDciP3; break;
    case 12: p = kDisplayP3; break;
    default: return {};
    }
    // lcms2's parametric type 4: Y = (aX + b)^g above d, cX below.
    std::unique_ptr<cmsToneCurve, CurveDeleter> curve;
    switch (transfer) {
    case 1:
    case 6:
    case 14:
    case 15: {
        const double bt709[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        curve.reset(cmsBuildParametricToneCurve(nullptr, 4, bt709));
        break;
    }
    case 13: {
        const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve.reset(cmsBuildParametricToneCurve(nullptr, 4, srgb));
        break;
    }
    case 4: curve.reset(cmsBuildGamma(nullptr, 2.2)); break;
    case 5: curve.reset(cmsBuildGamma(nullptr, 2.8)); break;
    case 8: curve.reset(cmsBuildGamma(nullptr, 1.0)); break;
    default: return {};
    }
    return rgbProfile(p, curve.get());
}

std::vector<std::uint8_t> profileFromSignals(const ColourSignals& file) {
    if (!file.iccProfile.empty()) return file.iccProfile;
    if (file.srgbIntent >= 0) return {};
    if (file.hasNclx) return profileFromCicp(file.colourPrimaries, file.transferCharacteristics);
    if (file.gamma == 0) return {};
    // PNG stores both chunks' numbers times 100000.
    constexpr double kPngUnit = 100000.0;
    std::optional<Chromaticities> primaries;
    if (file.hasChromaticities)
        primaries = Chromaticities{file.whiteX / kPngUnit, file.whiteY / kPngUnit, file.redX / kPngUnit,
                                   file.redY / kPngUnit,   file.greenX / kPngUnit, file.greenY / kPngUnit,
                                   file.blueX / kPngUnit,  file.blueY / kPngUnit};
    return profileFromGamma(file.gamma / kPngUnit, primaries);
}

}  // namespace glimmora
