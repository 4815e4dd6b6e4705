// The colour engine's cost on the 24-megapixel photo carrying an Adobe RGB profile: reading the
// profile, making the transform, and running it over the whole decoded rows, over a screen-sized
// frame and over the 100% view, each as a ratio to the bare decode of the same file. The engine's
// curves-and-matrix tables and lcms2's own 8-bit transforms side by side, on one thread and two.
// Then the viewer's own path: a step to the photo decoded ahead and the first frame, with the
// profile and without. Printed, never judged.
#include <lcms2.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "colour/colour_engine.h"
#include "colour/jpeg_icc.h"
#include "colour/signalled_profile.h"
#include "controls/keys.h"
#include "shell/repaint.h"

namespace glimmora::bench {
namespace {

constexpr int kRuns = 7;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// Adobe RGB (1998)'s primaries, D65 white and its gamma of 563/256, made with lcms2.
std::vector<std::uint8_t> adobeRgbProfile() {
    return profileFromGamma(256.0 / 563.0, Chromaticities{0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06});
}

// The JPEG with the profile in one APP2 chunk right after its start of image, as cameras write it.
std::vector<unsigned char> withProfile(const std::vector<unsigned char>& jpeg, const std::vector<std::uint8_t>& icc) {
    const std::size_t length = 2 + 14 + icc.size();
    const std::uint8_t header[] = {0xFF, 0xD8, 0xFF, 0xE2, std::uint8_t(length >> 8), std::uint8_t(length),
                                   'I',  'C',  'C',  '_',  'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
    std::vector<unsigned char> out;
    for (std::uint8_t b : header) out.push_back(b);  // (GCC 12 misreads an insert here)
    out.insert(out.end(), icc.begin(), icc.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

void bareDecode(const std::vector<unsigned char>& jpeg, unsigned char* out) {
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colourspace);
    tjDecompress2(handle, jpeg.data(), jpeg.size(), out, width, (width * 3 + 3) & ~3, height, TJPF_BGR, 0);
    tjDestroy(handle);
}

// lcms2's own 8-bit transforms of the profile to sRGB, made with `flags`, in the engine's form.
ColourTransform lcmsTransform(const std::vector<std::uint8_t>& icc, cmsUInt32Number flags) {
    ColourTransform t;
    t.kind = ColourTransform::Kind::Lcms;
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    auto remove = [](void* x) {
        if (x) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(x));
    };
    t.bgr.reset(cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_PERCEPTUAL, flags), remove);
    t.bgrx.reset(cmsCreateTransform(in, TYPE_BGRA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL, flags), remove);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return t;
}

// A copy of `jpeg` made distinct by a comment segment holding `tag`, so that no two files are alike.
std::vector<unsigned char> distinct(const std::vector<unsigned char>& jpeg, char tag) {
    std::vector<unsigned char> bytes = {jpeg[0], jpeg[1], 0xFF, 0xFE, 0x00, 0x03, static_cast<unsigned char>(tag)};
    bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
    return bytes;
}

bool writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen((benchFolder() + "/" + name).c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

// The viewer's own path, on a 1920 x 1080 screen: a step to a photo decoded ahead, one without a
// profile and one with the Adobe RGB profile (the same pixels), and the first frame of each from
// a fresh start (decoded on the window's thread, its transform made at the load).
int runWiredColourBench(const std::vector<unsigned char>& plainJpeg, const std::vector<unsigned char>& taggedJpeg) {
    // Sorted as listed: two untagged photos, then two tagged ones.
    const char* names[] = {"p0.jpg", "p1.jpg", "t0.jpg", "t1.jpg"};
    for (int i = 0; i < 4; ++i)
        if (!writeFile(names[i], distinct(i < 2 ? plainJpeg : taggedJpeg, char('0' + i)))) return 1;

    std::vector<unsigned char> bareRows(std::size_t(kPhotoRowBytes) * kPhotoHeight);
    std::vector<double> bare, stepPlain, stepTagged, firstPlain, firstTagged;
    NullWindowSystem ws;
    for (int round = 0; round < kRuns; ++round) {
        bare.push_back(millisecondsOf([&] { bareDecode(plainJpeg, bareRows.data()); }));
        auto state = std::make_unique<ViewerState>();
        ViewerState& s = *state;
        setUpForOnePhoto(s, Rect{0, 0, kScreenWidth, kScreenHeight});
        s.list.names.assign(std::begin(names), std::end(names));
        s.showMenuHint = false;
        auto paint = [&] { paintMainWindow(s, ws); };
        auto step = [&] {
            handleKeyDown(s, ws, Key::Right);
            paint();
        };
        // The first frame: the photo decoded here, its transform made here.
        s.list.currentIndex = round % 2 == 0 ? 0 : 2;
        (round % 2 == 0 ? firstPlain : firstTagged).push_back(millisecondsOf(paint));
        s.ahead.worker.wait();
        if (round % 2 != 0) {
            // Back to the untagged pair for the steps, each with the next photo decoded ahead.
            handleKeyDown(s, ws, Key::Home);
            paint();
            s.ahead.worker.wait();
        }
        stepPlain.push_back(millisecondsOf(step));  // p0 to p1
        s.ahead.worker.wait();
        step();  // to t0, with t1 decoded ahead and its transform found
        s.ahead.worker.wait();
        stepTagged.push_back(millisecondsOf(step));  // t0 to t1
        s.ahead.worker.stop();
    }
    const double decodeMs = median(bare);
    auto row = [&](const char* what, double ms) {
        std::printf("  %-52s %8.1f ms  %5.3f x the bare decode\n", what, ms, ms / decodeMs);
    };
    std::printf("the viewer's path, %d interleaved rounds (medians; ratios to the bare decode of the same rounds):\n",
                kRuns);
    std::printf("  %-52s %8.1f ms\n", "bare TurboJPEG decode", decodeMs);
    const double plain = median(stepPlain), tagged = median(stepTagged);
    row("step to a photo decoded ahead, no profile", plain);
    row("step to a photo decoded ahead, Adobe RGB", tagged);
    row("  the transform's cost in the step", tagged - plain);
    const double first = median(firstPlain), firstConverted = median(firstTagged);
    row("first frame of a photo, no profile", first);
    row("first frame of a photo, Adobe RGB (transform made)", firstConverted);
    row("  the transform's cost in the first frame", firstConverted - first);
    return 0;
}

}  // namespace

int runColourBench(const std::vector<unsigned char>& plainJpeg) {
    const std::vector<std::uint8_t> icc = adobeRgbProfile();
    const std::vector<unsigned char> jpeg = withProfile(plainJpeg, icc);
    std::printf("colour: the %d x %d photo with an Adobe RGB profile (%zu bytes), to an sRGB screen\n", kPhotoWidth,
                kPhotoHeight, icc.size());

    PageBuffer rows = PageBuffer::allocate(std::size_t(kPhotoRowBytes) * kPhotoHeight);
    Surface frame = makeSurface(kScreenWidth, kScreenHeight);
    Surface full = makeSurface(kPhotoWidth, kPhotoHeight);
    if (!rows || !frame || !full) return 1;
    const double bare = medianMs(kRuns, [&] { bareDecode(jpeg, rows.data()); });
    // The frame and the photo-sized surface hold the photo's own pixels, as they would.
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            const std::uint8_t* p = rows.data() + std::size_t(y) * kPhotoRowBytes + std::size_t(x) * 3;
            const std::uint32_t pixel = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            full.row(y)[x] = pixel;
            if (x < kScreenWidth && y < kScreenHeight) frame.row(y)[x] = pixel;
        }

    std::vector<std::uint8_t> found;
    const double read = medianMs(kRuns, [&] { found = readJpegIccProfile(jpeg); });
    std::shared_ptr<const ColourTransform> engineTransform;
    const double make = millisecondsOf([&] {
        ColourEngineHandle engine = makeColourEngine();
        engineTransform = transformForPhoto(*engine, found, PhotoChannels::Colour);
    });
    ColourEngineHandle engine = makeColourEngine();
    transformForPhoto(*engine, found, PhotoChannels::Colour);
    const double cached = medianMs(kRuns, [&] { transformForPhoto(*engine, found, PhotoChannels::Colour); });
    if (!engineTransform) {
        std::fprintf(stderr, "the Adobe RGB profile gave no transform\n");
        return 1;
    }
    const char* kinds[] = {"curves and matrix", "grey table", "lcms2"};

    auto row = [&](const char* what, double ms) {
        std::printf("  %-52s %8.1f ms  %5.3f x the bare decode\n", what, ms, ms / bare);
    };
    std::printf("  %-52s %8.1f ms\n", "bare TurboJPEG decode", bare);
    row("reading the profile from the file", read);
    row("making the transform (a new engine)", make);
    row("finding it again (kept by profile)", cached);
    std::printf("  the engine's transform: %s\n", kinds[int(engineTransform->kind)]);

    struct Candidate {
        const char* name;
        ColourTransform transform;
    };
    std::vector<Candidate> candidates;
    candidates.push_back({"engine", *engineTransform});
    candidates.push_back({"lcms2 default", lcmsTransform(icc, 0)});
    candidates.push_back({"lcms2 NOCACHE", lcmsTransform(icc, cmsFLAGS_NOCACHE)});
    candidates.push_back({"lcms2 HIGHRESPRECALC", lcmsTransform(icc, cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NOCACHE)});
    for (const Candidate& c : candidates) {
        for (int threads : {1, 2}) {
            // Each run converts what the last one left: the cost does not depend on the values.
            const double whole = medianMs(kRuns, [&] {
                transformBgrRows(c.transform, rows.data(), kPhotoWidth, kPhotoHeight, kPhotoRowBytes, threads);
            });
            const double screen = medianMs(kRuns, [&] {
                transformSurfaceArea(c.transform, frame, 0, 0, kScreenWidth, kScreenHeight, threads);
            });
            const std::string who = std::string(c.name) + ", " + std::to_string(threads) + " thread" + (threads > 1 ? "s" : "");
            row((who + ": the whole decoded rows").c_str(), whole);
            row((who + ": a 1920 x 1080 frame").c_str(), screen);
            if (c.name == candidates.front().name) {
                const double view = medianMs(kRuns, [&] {
                    transformSurfaceArea(c.transform, full, 2040, 1460, 2040 + kScreenWidth, 1460 + kScreenHeight, threads);
                });
                const double photoSized = medianMs(3, [&] {
                    transformSurfaceArea(c.transform, full, 0, 0, kPhotoWidth, kPhotoHeight, threads);
                });
                row((who + ": the 100% view's visible 1920 x 1080").c_str(), view);
                row((who + ": the whole photo-sized surface").c_str(), photoSized);
            }
        }
    }
    return runWiredColourBench(plainJpeg, jpeg);
}

}  // namespace glimmora::bench
