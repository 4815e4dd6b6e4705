// The figures of stepping and of reloading the same photo: a step to the photo the worker decoded
// (and composed) ahead, a step back to the photo behind, Rotate, Fill Screen and a pan step (each
// reads the file again and composes from the kept pixels or takes a kept frame), a jump to a photo
// not ahead, a key while the worker decodes, and the peak memory of stepping through five photos
// with one ahead and one behind. Each is set against the bare decode of the same
// photo in the same rounds. Printed, never judged.
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "display/views_ahead.h"
#include "shell/repaint.h"

namespace glimmora::bench {
namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kPhotos = 5;
constexpr int kRounds = 7;

void line(const char* what, double ms, double decodeMs, const char* goal) {
    std::printf("  %-46s %7.1f ms  %5.2f x decode  %s\n", what, ms, ms / decodeMs, goal);
}

// Five photos of the same picture, each with its own bytes (a different comment), so that no
// two files are alike.
bool writePhotos(const std::vector<unsigned char>& jpeg) {
    for (int i = 0; i < kPhotos; ++i) {
        // The start of image, a three-byte comment segment holding the photo's digit, the rest.
        std::vector<unsigned char> bytes = {jpeg[0], jpeg[1], 0xFF, 0xFE, 0x00, 0x03, static_cast<unsigned char>('0' + i)};
        bytes.reserve(jpeg.size() + 5);
        for (std::size_t at = 2; at < jpeg.size(); ++at) bytes.push_back(jpeg[at]);
        const std::string name = benchFolder() + "/p" + std::to_string(i) + ".jpg";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (!f) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !written) return false;
    }
    return true;
}

}  // namespace

int runStepBench(const std::vector<unsigned char>& jpeg) {
    std::printf("steps and reloads: %d such photos in one folder, a %d x %d screen\n", kPhotos, kScreenWidth,
                kScreenHeight);
    if (!writePhotos(jpeg)) {
        std::fprintf(stderr, "could not write the photos\n");
        return 1;
    }
    auto state = std::make_unique<ViewerState>();
    ViewerState& s = *state;
    NullWindowSystem ws;
    // The shown photo's own decode runs on this thread: a decode left on its worker would wait for
    // a wake, which this window system never delivers. The work ahead runs on its own threads.
    s.decoding.worker.setMode(Worker::Mode::Inline);
    setUpForOnePhoto(s, Rect{0, 0, kScreenWidth, kScreenHeight});
    s.list.names.clear();
    for (int i = 0; i < kPhotos; ++i) s.list.names.push_back("p" + std::to_string(i) + ".jpg");
    s.showMenuHint = false;
    auto paint = [&] { paintMainWindow(s, ws); };
    auto key = [&](std::uint32_t k) {
        handleKeyDown(s, ws, k);
        paint();
    };

    std::vector<unsigned char> bareRows(std::size_t(kPhotoRowBytes) * kPhotoHeight);
    tjhandle handle = tjInitDecompress();
    auto decodeBare = [&] {
        tjDecompress2(handle, jpeg.data(), (unsigned long)jpeg.size(), bareRows.data(), kPhotoWidth, kPhotoRowBytes,
                      kPhotoHeight, TJPF_BGR, 0);
    };
    decodeBare();

    // Peak memory first, from a viewer holding nothing: the first photo, then a step to each of
    // the others, each time with the next one decoded ahead.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long baseKb = statusKb("VmRSS:");
    paint();
    for (int i = 1; i < kPhotos; ++i) {
        s.ahead.worker.wait();
        key(Key::Right);
    }
    s.ahead.worker.wait();
    const long peakKb = statusKb("VmHWM:");

    std::vector<double> bare, step, rotate, unrotate, fill, pan, against, againstBusy, keyIdle, keyBusy;
    for (int round = 0; round < kRounds; ++round) {
        bare.push_back(millisecondsOf(decodeBare));
        // From the first photo, with the second decoded ahead (the worker done, as a second after
        // the frame appeared).
        key(Key::Home);
        s.ahead.worker.wait();
        keyIdle.push_back(millisecondsOf([&] { handleKeyDown(s, ws, Key::Right); }));
        step.push_back(millisecondsOf(paint));
        // The worker now decodes the third photo; a key meanwhile, and a step back to the photo
        // just left.
        keyBusy.push_back(millisecondsOf([&] { handleKeyDown(s, ws, Key::Left); }));
        againstBusy.push_back(millisecondsOf(paint));
        s.ahead.worker.wait();
        against.push_back(millisecondsOf([&] { key(Key::End); }));  // a jump: decoded here
        // The work ahead done, as a second after the frame appeared: the photo ahead, then (on the
        // wake its end posts) the frames of the views one command away.
        const auto workAheadDone = [&] {
            s.ahead.worker.wait();
            startViewsAhead(s, ws);
            s.views.worker.wait();
        };
        workAheadDone();

        rotate.push_back(millisecondsOf([&] {
            rotateCommand(s, ws);
            paint();
        }));
        unrotate.push_back(millisecondsOf([&] {
            rotateCommand(s, ws);
            paint();
        }));
        workAheadDone();
        fill.push_back(millisecondsOf([&] {
            fillScreenCommand(s, ws);
            paint();
        }));
        pan.push_back(millisecondsOf([&] {
            panPhoto(s, ws, Key::Up);
            paint();
        }));
        fillScreenCommand(s, ws);
        paint();
        s.view.pan.scrollY = 0;
        s.view.pan.stopUp = s.view.pan.stopDown = 0;
    }
    tjDestroy(handle);
    s.ahead.worker.stop();

    const double decodeMs = median(bare);
    std::printf("  (medians of %d interleaved rounds; ratios to the bare decode of the same rounds)\n", kRounds);
    std::printf("  %-46s %7.1f ms\n", "bare decode (TurboJPEG, from memory)", decodeMs);
    line("step to the photo decoded ahead", median(step), decodeMs, "goal <= 0.12 x");
    line("Rotate (read, compare, the frame made ahead)", median(rotate), decodeMs, "goal <= 0.15 x");
    line("Rotate back (read, compare, its kept frame)", median(unrotate), decodeMs, "goal <= 0.15 x");
    line("Fill Screen (read, compare, frame made ahead)", median(fill), decodeMs, "goal <= 0.12 x");
    line("Ctrl+Up pan step", median(pan), decodeMs, "goal <= 0.12 x");
    line("a jump to a photo not ahead (End)", median(against), decodeMs, "a decode here");
    line("a step back while the worker decodes", median(againstBusy), decodeMs, "the photo behind, goal <= 0.12 x");
    std::printf("  %-46s %7.3f ms idle, %.3f ms with the worker decoding\n", "handling a key (no repaint)",
                median(keyIdle), median(keyBusy));
    const double pixels = double(kPhotoWidth) * kPhotoHeight;
    const double screen = double(kScreenWidth) * kScreenHeight * 4;
    const double file = double(jpeg.size());
    const double goalMiB = (file + 7 * pixels + 3 * screen + 2 * (file + 3 * pixels)) / 1048576.0;
    std::printf("  %-46s %7.1f MiB  goal <= %.1f MiB (file + 7 B/px + 3 screens + a photo ahead and one behind:"
                " file + 3 B/px each)\n",
                "peak memory stepping through the five", double(peakKb - baseKb) / 1024.0, goalMiB);
    return 0;
}

}  // namespace glimmora::bench
