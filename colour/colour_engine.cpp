#include "colour/colour_engine.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "colour/jpeg_icc.h"
#include "colour/lcms_profiles.h"

namespace glimmora {
namespace {

struct CacheEntry {
    std::vector<std::uint8_t> icc;
    PhotoChannels channels = PhotoChannels::Colour;
    std::shared_ptr<const ColourTransform> transform;  // null: the rows are shown as they are
    std::uint64_t lastUse = 0;
};

struct TransformDeleter {
    void operator()(void* t) const {
        if (t) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(t));
    }
};

// The colours every decision is checked on: a 9 x 9 x 9 cube from black to white, every grey and
// every level of each primary alone. R, G, B order.
std::vector<std::uint8_t> sampleColours() {
    std::vector<std::uint8_t> rgb;
    constexpr int kCube[] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
    for (int r : kCube)
        for (int g : kCube)
            for (int b : kCube) rgb.insert(rgb.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    for (int v = 0; v < 256; ++v) {
        const std::uint8_t u = std::uint8_t(v);
        rgb.insert(rgb.end(), {u, u, u, u, 0, 0, 0, u, 0, 0, 0, u});
    }
    return rgb;
}

// lcms2's most exact answer for each sample (16 bits a channel, no optimisation), in 8-bit units.
std::vector<double> referenceOf(cmsContext context, cmsHPROFILE in, cmsHPROFILE out, int intent,
                                const std::vector<std::uint8_t>& samples) {
    std::unique_ptr<void, TransformDeleter> x(
        cmsCreateTransformTHR(context, in, TYPE_RGB_16, out, TYPE_RGB_16, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE));
    if (!x) return {};
    std::vector<std::uint16_t> wide(samples.size()), result(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) wide[i] = std::uint16_t(samples[i] * 257);
    cmsDoTransform(x.get(), wide.data(), result.data(), cmsUInt32Number(samples.size() / 3));
    std::vector<double> levels(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) levels[i] = result[i] / 257.0;
    return levels;
}

// The largest difference, in 8-bit levels, between `rgb` and the reference.
double worstDifference(const std::vector<std::uint8_t>& rgb, const std::vector<double>& reference) {
    double worst = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i) worst = std::max(worst, std::abs(rgb[i] - reference[i]));
    return worst;
}

// The curves-and-matrix form of the conversion, when both profiles have it: each input curve and
// the screen's inverse curves evaluated by lcms2 into tables, the two sets of colorants (already
// relative to the connection space's D50 white) joined into one matrix.
bool buildMatrixShaper(cmsHPROFILE in, cmsHPROFILE out, ColourTransform& t) {
    if (!cmsIsMatrixShaper(in) || !cmsIsMatrixShaper(out)) return false;
    static constexpr cmsTagSignature kColorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    static constexpr cmsTagSignature kCurves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    double a[9], b[9];  // rows X, Y, Z; columns R, G, B
    for (int c = 0; c < 3; ++c) {
        const auto* inXyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(in, kColorants[c]));
        const auto* outXyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(out, kColorants[c]));
        if (!inXyz || !outXyz) return false;
        a[0 + c] = inXyz->X, a[3 + c] = inXyz->Y, a[6 + c] = inXyz->Z;
        b[0 + c] = outXyz->X, b[3 + c] = outXyz->Y, b[6 + c] = outXyz->Z;
    }
    const double det = b[0] * (b[4] * b[8] - b[5] * b[7]) - b[1] * (b[3] * b[8] - b[5] * b[6]) +
                       b[2] * (b[3] * b[7] - b[4] * b[6]);
    if (!std::isfinite(det) || std::abs(det) < 1e-9) return false;
    const double inv[9] = {(b[4] * b[8] - b[5] * b[7]) / det, (b[2] * b[7] - b[1] * b[8]) / det,
                           (b[1] * b[5] - b[2] * b[4]) / det, (b[5] * b[6] - b[3] * b[8]) / det,
                           (b[0] * b[8] - b[2] * b[6]) / det, (b[2] * b[3] - b[0] * b[5]) / det,
                           (b[3] * b[7] - b[4] * b[6]) / det, (b[1] * b[6] - b[0] * b[7]) / det,
                           (b[0] * b[4] - b[1] * b[3]) / det};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const double m = inv[r * 3 + 0] * a[0 + c] + inv[r * 3 + 1] * a[3 + c] + inv[r * 3 + 2] * a[6 + c];
            if (!std::isfinite(m)) return false;
            t.matrix[std::size_t(r * 3 + c)] = float(m);
        }
    for (int c = 0; c < 3; ++c) {
        const auto* inCurve = static_cast<const cmsToneCurve*>(cmsReadTag(in, kCurves[c]));
        const auto* outCurve = static_cast<const cmsToneCurve*>(cmsReadTag(out, kCurves[c]));
        if (!inCurve || !outCurve) return false;
        for (int v = 0; v < 256; ++v) t.linear[std::size_t(c)][std::size_t(v)] = cmsEvalToneCurveFloat(inCurve, float(v) / 255.0f);
        std::unique_ptr<cmsToneCurve, decltype(&cmsFreeToneCurve)> reversed(cmsReverseToneCurveEx(4096, outCurve),
                                                                            &cmsFreeToneCurve);
        if (!reversed) return false;
        std::vector<std::uint8_t>& encode = t.encode[std::size_t(c)];
        encode.assign(ColourTransform::kEncodeSteps + 3, 0);  // three spare bytes for four-byte reads
        for (int k = 0; k < ColourTransform::kEncodeSteps; ++k) {
            const float v = cmsEvalToneCurveFloat(reversed.get(), float(k) / float(ColourTransform::kEncodeSteps - 1));
            encode[std::size_t(k)] = std::uint8_t(std::clamp(std::lround(v * 255.0f), 0L, 255L));
        }
    }
    t.kind = ColourTransform::Kind::MatrixShaper;
    return true;
}

// lcms2's own 8-bit transforms, for profiles made of tables, on its finer grid: its default one
// missed a profile of tables by up to 5 levels, the finer one by 1 to 2.
bool buildLcms(cmsContext context, cmsHPROFILE in, cmsHPROFILE out, int intent, ColourTransform& t) {
    constexpr cmsUInt32Number kFlags = cmsFLAGS_NOCACHE | cmsFLAGS_HIGHRESPRECALC;
    t.bgr.reset(cmsCreateTransformTHR(context, in, TYPE_BGR_8, out, TYPE_BGR_8, cmsUInt32Number(intent), kFlags),
                TransformDeleter{});
    t.bgrx.reset(cmsCreateTransformTHR(context, in, TYPE_BGRA_8, out, TYPE_BGRA_8, cmsUInt32Number(intent), kFlags),
                 TransformDeleter{});
    t.kind = ColourTransform::Kind::Lcms;
    return t.bgr && t.bgrx;
}

// The table of a grey photo: each level through the profile (grey, or RGB given three equal
// values) to the screen, at lcms2's full precision (its 8-bit shortcut misses steep dark curves by
// several levels). Empty when lcms2 cannot make the conversion; otherwise whether it changes any
// level by more than one.
std::optional<bool> buildGreyTable(cmsContext context, cmsHPROFILE in, cmsHPROFILE out, int intent, ColourTransform& t) {
    const bool grey = cmsGetColorSpace(in) == cmsSigGrayData;
    std::unique_ptr<void, TransformDeleter> x(cmsCreateTransformTHR(
        context, in, grey ? TYPE_GRAY_16 : TYPE_RGB_16, out, TYPE_BGR_16, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE));
    if (!x) return std::nullopt;
    std::uint16_t levels[256 * 3];
    for (int v = 0; v < 256; ++v) {
        const std::uint16_t wide = std::uint16_t(v * 257);
        if (grey)
            levels[v] = wide;
        else
            levels[v * 3] = levels[v * 3 + 1] = levels[v * 3 + 2] = wide;
    }
    std::uint16_t bgr[256 * 3];
    cmsDoTransform(x.get(), levels, bgr, 256);
    bool unchanged = true;
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c) {
            const int level = (bgr[v * 3 + c] + 128) / 257;
            t.grey[std::size_t(v)][std::size_t(c)] = std::uint8_t(level);
            unchanged = unchanged && std::abs(level - v) <= 1;
        }
    t.kind = ColourTransform::Kind::GreyTable;
    return !unchanged;
}

// Bytes 84 to 99 of a profile's header: the MD5 of its contents, when its writer set it.
bool sameProfileId(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() < 100 || b.size() < 100) return false;
    const bool set = std::any_of(a.begin() + 84, a.begin() + 100, [](std::uint8_t v) { return v != 0; });
    return set && std::equal(a.begin() + 84, a.begin() + 100, b.begin() + 84);
}

}  // namespace

struct ColourEngine {
    mutable std::mutex lock;
    cmsContext context = nullptr;
    std::vector<std::uint8_t> screenIcc;  // a usable screen profile; empty for sRGB
    std::vector<CacheEntry> cache;
    std::uint64_t uses = 0;
    int made = 0;
    ~ColourEngine() {
        if (context) cmsDeleteContext(context);
    }
};

void ColourEngineDeleter::operator()(ColourEngine* engine) const { delete engine; }

ColourEngineHandle makeColourEngine() {
    ColourEngineHandle engine(new ColourEngine);
    engine->context = makeQuietLcmsContext();
    return engine;
}

bool setScreenProfile(ColourEngine& e, std::span<const std::uint8_t> icc) {
    std::lock_guard guard(e.lock);
    bool usable = true;
    if (!icc.empty()) {
        LcmsProfile screen = openIccProfile(e.context, icc);
        usable = screen && usableAsScreen(screen.get());
    }
    if (!usable) icc = {};
    // The same screen again keeps what was made for it.
    if (std::equal(icc.begin(), icc.end(), e.screenIcc.begin(), e.screenIcc.end())) return usable;
    e.cache.clear();
    e.screenIcc.assign(icc.begin(), icc.end());
    return usable;
}

namespace {

// A difference of less than this many 8-bit levels on every sample makes a profile the screen's
// equal: sRGB profiles differ from lcms2's own by up to 1.4 (their primaries rounded otherwise),
// which no one sees, and the photo then stays exactly as decoded.
constexpr double kEquivalentLevels = 2.0;

// The conversion from `in` to `out` for the photo's rows. Empty when lcms2 cannot make one (a
// profile whose header opened but whose tags are broken); otherwise the transform, or null
// when the two are equivalent.
std::optional<std::shared_ptr<const ColourTransform>> convert(cmsContext context, cmsHPROFILE in, cmsHPROFILE out,
                                                              PhotoChannels channels) {
    // Perceptual where the profile has it, as ImageMagick converts; matrix profiles have only the
    // colorimetric form, which lcms2 then uses for every intent.
    const int intent = cmsIsIntentSupported(in, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) ? INTENT_PERCEPTUAL
                                                                                        : INTENT_RELATIVE_COLORIMETRIC;
    auto t = std::make_shared<ColourTransform>();
    if (channels == PhotoChannels::Grey) {
        std::optional<bool> changes = buildGreyTable(context, in, out, intent, *t);
        if (!changes) return std::nullopt;
        return *changes ? t : nullptr;
    }
    static const std::vector<std::uint8_t> samples = sampleColours();
    const std::vector<double> reference = referenceOf(context, in, out, intent, samples);
    if (reference.empty()) return std::nullopt;
    if (worstDifference(samples, reference) < kEquivalentLevels) return nullptr;
    if (buildMatrixShaper(in, out, *t)) {
        // The tables are lcms2's own curves, but the matrix is joined here: checked against lcms2.
        std::vector<std::uint8_t> bgr(samples.size());
        for (std::size_t i = 0; i < samples.size(); i += 3)
            bgr[i] = samples[i + 2], bgr[i + 1] = samples[i + 1], bgr[i + 2] = samples[i];
        transformBgrRows(*t, bgr.data(), int(samples.size() / 3), 1, bgr.size());
        for (std::size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
        if (worstDifference(bgr, reference) <= 1.0) return t;
        t = std::make_shared<ColourTransform>();
    }
    if (!buildLcms(context, in, out, intent, *t)) return std::nullopt;
    return t;
}

std::shared_ptr<const ColourTransform> build(ColourEngine& e, std::span<const std::uint8_t> icc, PhotoChannels channels) {
    // The screen's own bytes, or its profile by its ID: nothing to convert.
    if (!icc.empty() && !e.screenIcc.empty() &&
        (std::equal(icc.begin(), icc.end(), e.screenIcc.begin(), e.screenIcc.end()) || sameProfileId(icc, e.screenIcc)))
        return nullptr;
    if (icc.empty() && e.screenIcc.empty()) return nullptr;  // sRGB on an sRGB screen
    LcmsProfile out = e.screenIcc.empty() ? srgbProfile(e.context) : openIccProfile(e.context, e.screenIcc);
    if (!out) return nullptr;
    ++e.made;
    LcmsProfile in = icc.empty() ? nullptr : openIccProfile(e.context, icc);
    if (in && usableForPhoto(in.get(), channels == PhotoChannels::Grey)) {
        if (auto made = convert(e.context, in.get(), out.get(), channels)) return *made;
    }
    // No profile, or one that cannot be used for these rows: the photo is sRGB.
    if (e.screenIcc.empty()) return nullptr;  // sRGB on an sRGB screen: the rows as decoded
    in = srgbProfile(e.context);
    if (!in) return nullptr;
    return convert(e.context, in.get(), out.get(), channels).value_or(nullptr);
}

}  // namespace

std::shared_ptr<const ColourTransform> transformForPhoto(ColourEngine& e, std::span<const std::uint8_t> icc,
                                                         PhotoChannels channels) {
    // Past the size limit a profile is not even kept as a key: it is taken as none.
    if (icc.size() > kMaxIccProfileBytes) icc = {};
    std::lock_guard guard(e.lock);
    ++e.uses;
    for (CacheEntry& entry : e.cache) {
        if (entry.channels == channels && std::equal(icc.begin(), icc.end(), entry.icc.begin(), entry.icc.end())) {
            entry.lastUse = e.uses;
            return entry.transform;
        }
    }
    CacheEntry entry{std::vector<std::uint8_t>(icc.begin(), icc.end()), channels, build(e, icc, channels), e.uses};
    if (e.cache.size() >= kColourCacheSize) {
        auto oldest = std::min_element(e.cache.begin(), e.cache.end(),
                                       [](const CacheEntry& a, const CacheEntry& b) { return a.lastUse < b.lastUse; });
        *oldest = std::move(entry);
        return oldest->transform;
    }
    e.cache.push_back(std::move(entry));
    return e.cache.back().transform;
}

int transformsMade(const ColourEngine& e) {
    std::lock_guard guard(e.lock);
    return e.made;
}

}  // namespace glimmora
