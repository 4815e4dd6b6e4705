#pragma once
// What the benchmark's parts share: a window system that does nothing, timing, the one test photo
// and the viewer's state as the start-up leaves it for that photo.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora::bench {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
// One row of the photo as B, G, R bytes padded to four, as the viewer decodes it.
constexpr int kPhotoRowBytes = (kPhotoWidth * 3 + 3) / 4 * 4;
constexpr const char* kPhotoName = "photo.jpg";

// The window system of a viewer whose photo never fails: every operation does nothing, so that
// only the viewer's own work is timed. A message box would mean the photo failed; it is told.
class NullWindowSystem final : public WindowSystem {
public:
    WindowHandle createMainWindow(WindowProc) override { return 1; }
    void showMainWindow(WindowHandle) override {}
    int runMessageLoop() override { return 0; }
    void destroyWindow(WindowHandle) override {}
    void postQuitMessage(int) override {}
    void postWake(WindowHandle) override {}
    WindowProc setWindowProc(WindowHandle, WindowProc proc) override { return proc; }
    void invalidate(WindowHandle) override {}
    void present(WindowHandle, const Surface&) override {}
    void showNote(WindowHandle, const FrameNote&) override {}
    void setTimer(WindowHandle, int, int) override {}
    void killTimer(WindowHandle, int) override {}
    WindowHandle createStatic(WindowHandle, int, int, int, int, int) override { return 0; }
    WindowHandle createButton(WindowHandle, std::string_view, int, int, int, int, int) override { return 0; }
    void setWindowText(WindowHandle, std::string_view) override {}
    void setFocus(WindowHandle) override {}
    bool isCtrlHeld() override { return false; }
    bool isShiftHeld() override { return false; }
    double scaleFactor(WindowHandle) override { return 1.0; }
    std::vector<std::uint8_t> screenIccProfile(WindowHandle) override { return {}; }
    void messageBox(WindowHandle, std::string_view text, const char*) override {
        std::fprintf(stderr, "unexpected message: %.*s\n", int(text.size()), text.data());
    }
    std::string openFileDialog(const OpenFileRequest&) override { return {}; }
    std::intptr_t dialogBox(std::string_view, DialogProc) override { return -1; }
    TrashOutcome moveToTrash(WindowHandle, const char*, std::string&) override { return TrashOutcome::Declined; }
    RestoreOutcome restoreFromTrash(const char*, const std::string&) override { return RestoreOutcome::Failed; }
    void copyPathToClipboard(WindowHandle, std::string_view) override {}
    bool startDetached(const char*, const char*, const char*) override { return false; }
    void pause(int) override {}
};

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d);
// Wall-clock milliseconds of one run of `work`.
double millisecondsOf(const std::function<void()>& work);
double median(std::vector<double> times);
// The median of `runs` timings, after one run that warms caches and page tables.
double medianMs(int runs, const std::function<void()>& work);

// A field of this process's /proc status in KiB ("VmRSS:", "VmHWM:"); -1 where there is none.
long statusKb(const char* field);

// A kPhotoWidth x kPhotoHeight landscape-like JPEG (4:2:0, quality 92) whose soft gradients, hard
// edges and fine grain make the entropy decoder work as hard as on a camera's file.
std::vector<unsigned char> makePhotoJpeg();

// A temporary folder holding the photo as kPhotoName, made the current directory while it lives,
// so that a viewer state naming kPhotoName opens it. Removed, and the previous directory restored,
// on destruction.
class PhotoFolder {
public:
    explicit PhotoFolder(const std::vector<unsigned char>& jpeg);
    PhotoFolder(const PhotoFolder&) = delete;
    PhotoFolder& operator=(const PhotoFolder&) = delete;
    ~PhotoFolder();
    // False when the folder or the file could not be made or entered.
    explicit operator bool() const { return ready_; }

private:
    std::string folder_;
    bool ready_ = false;
};

// The folder the PhotoFolder of this run made; empty while there is none.
std::string& benchFolder();
// The viewer's state as the start-up leaves it with the one photo of the PhotoFolder listed.
void setUpForOnePhoto(ViewerState& s, std::optional<Rect> clientRect = std::nullopt);

// The benchmark's parts, run in this order by main(); each prints its figures and returns the
// program's exit code. Both measure `jpeg`, which is also the file kPhotoName in the current folder.
int runPipelineBench(const std::vector<unsigned char>& jpeg);
int runComposeBench(const std::vector<unsigned char>& jpeg);
// Steps to the photo decoded ahead, reloads of the same photo, and memory while stepping; writes
// its own photos into the current folder.
int runStepBench(const std::vector<unsigned char>& jpeg);
// The Orientation turn of a photo-sized buffer; needs no JPEG.
int runUprightBench();
// The colour engine on `jpeg` given an Adobe RGB profile.
int runColourBench(const std::vector<unsigned char>& jpeg);

}  // namespace glimmora::bench
