// The display's benchmark: figures against the goals, printed, never judged.
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "decode/load_photo.h"
#include "display/paint.h"
#include "display/rows_to_surface.h"
#include "display/stretch.h"
#include "shell/viewer_state.h"
#include "shell/window_system.h"

namespace glimmora {
namespace {

constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// A window system that does nothing: the repaint's own work is what is measured.
class SilentWindowSystem final : public WindowSystem {
public:
    WindowHandle createMainWindow(WindowProc) override { return 1; }
    void showMainWindow(WindowHandle) override {}
    int runMessageLoop() override { return 0; }
    void destroyWindow(WindowHandle) override {}
    void postQuitMessage(int) override {}
    WindowProc setWindowProc(WindowHandle, WindowProc proc) override { return proc; }
    void invalidate(WindowHandle) override {}
    void present(WindowHandle, const Surface&) override {}
    WindowHandle createStatic(WindowHandle, int, int, int, int, int) override { return 0; }
    WindowHandle createButton(WindowHandle, std::string_view, int, int, int, int, int) override { return 0; }
    void setWindowText(WindowHandle, std::string_view) override {}
    void setFocus(WindowHandle) override {}
    bool isCtrlHeld() override { return false; }
    void messageBox(WindowHandle, std::string_view, const char*) override {}
    bool openFileDialog(OpenDialogParams&) override { return false; }
    std::intptr_t dialogBox(std::string_view, DialogProc) override { return -1; }
    TrashOutcome moveToTrash(WindowHandle, const char*) override { return TrashOutcome::Declined; }
    bool startDetached(const char*, const char*, const char*) override { return false; }
    void pause(int) override {}
};

double millisecondsOf(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of `runs` timings, after one run that warms caches and page tables.
double medianMs(int runs, const std::function<void()>& work) {
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(millisecondsOf(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A photo-like test picture: smooth gradients with fine noise, so the JPEG has real detail.
std::vector<unsigned char> makeJpeg() {
    std::vector<unsigned char> rgb(std::size_t(kPhotoWidth) * kPhotoHeight * 3);
    std::mt19937 random(42);
    for (int y = 0; y < kPhotoHeight; ++y) {
        unsigned char* row = rgb.data() + std::size_t(y) * kPhotoWidth * 3;
        for (int x = 0; x < kPhotoWidth; ++x) {
            int noise = int(random() % 24);
            row[3 * x] = (unsigned char)((x * 255 / kPhotoWidth + noise) & 0xFF);
            row[3 * x + 1] = (unsigned char)((y * 255 / kPhotoHeight + noise) & 0xFF);
            row[3 * x + 2] = (unsigned char)(((x + y) / 40 + noise) & 0xFF);
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, rgb.data(), kPhotoWidth, 0, kPhotoHeight, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0);
    std::vector<unsigned char> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return bytes;
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

void line(const char* what, double value, const char* unit, const std::string& goal) {
    std::printf("  %-44s %9.1f %-3s %s\n", what, value, unit, goal.c_str());
}

}  // namespace

// Prints bare decode, loadCurrentPhoto, the stretch, whole recomposing and copying repaints and the
// process's peak memory for a 6000 x 4000 JPEG on a 1920 x 1080 screen, each against its goal.
// The pipeline benchmark's main() calls it.
int runComposeBench() {
    std::printf("display: a %d x %d JPEG on a %d x %d screen\n", kPhotoWidth, kPhotoHeight, kScreenWidth,
                kScreenHeight);
    char folderTemplate[] = "/tmp/glimmora-bench-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) return 1;
    const std::string path = std::string(folder) + "/photo.jpg";
    std::size_t fileSize = 0;
    {
        std::vector<unsigned char> jpeg = makeJpeg();
        fileSize = jpeg.size();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    }

    // The viewer's state as the start-up leaves it, in the photo's folder.
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) previous[0] = '\0';
    if (chdir(folder) != 0) return 1;
    auto s = std::make_unique<ViewerState>();
    SilentWindowSystem ws;
    std::strcpy(s->photoNames[0].data(), "photo.jpg");
    s->photoCount = 1;
    s->mainWindow = 1;
    s->clientRect = {0, 0, kScreenWidth, kScreenHeight};
    s->borderBrush = kBorderColour;
    s->showMenuHint = 0;
    BitmapInfoHeader& h = s->jpegInfoHeader;
    h.biSize = 40;
    h.biPlanes = 1;
    h.biBitCount = 24;


    // Bare decode: the file already in memory, TurboJPEG into padded B, G, R rows. Its runs are
    // interleaved with the viewer's, so that a busy machine slows both alike.
    std::vector<unsigned char> fileCopy;
    {
        std::ifstream in(path, std::ios::binary);
        fileCopy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int pitch = (kPhotoWidth * 3 + 3) / 4 * 4;
    std::vector<unsigned char> bareRows(std::size_t(pitch) * kPhotoHeight);
    tjhandle handle = tjInitDecompress();
    auto decodeBare = [&] {
        tjDecompress2(handle, fileCopy.data(), (unsigned long)fileCopy.size(), bareRows.data(), kPhotoWidth, pitch,
                      kPhotoHeight, TJPF_BGR, 0);
    };
    // The load alone runs on a second viewer state, so that it does not take the first one's
    // surfaces away from the repaint that follows (a viewer repainting keeps their pages).
    auto loader = std::make_unique<ViewerState>();
    std::strcpy(loader->photoNames[0].data(), "photo.jpg");
    loader->photoCount = 1;
    loader->mainWindow = 1;
    loader->jpegInfoHeader = s->jpegInfoHeader;
    auto reload = [&] {
        loader->reloadPending = 1;
        loadCurrentPhoto(*loader, ws);
    };
    auto recompose = [&] {
        s->reloadPending = 1;
        paintMainWindow(*s, ws);
    };
    decodeBare();
    recompose();
    constexpr int kRounds = 7;
    std::vector<double> bareTimes, loadTimes, recomposeTimes;
    for (int round = 0; round < kRounds; ++round) {
        bareTimes.push_back(millisecondsOf(decodeBare));
        loadTimes.push_back(millisecondsOf(reload));
        recomposeTimes.push_back(millisecondsOf(recompose));
    }
    tjDestroy(handle);
    bareRows = {};
    fileCopy = {};
    loader.reset();
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double bareDecode = median(bareTimes), load = median(loadTimes), recomposeMs = median(recomposeTimes);

    // The parts on their own: the conversion into a surface whose pages are mapped, and the stretch.
    Surface full = makeSurface(s->imageWidth, s->imageHeight);
    double convert = medianMs(5, [&] { convertRowsToSurface(full, s->pixels.bytes(), s->bitmapInfo.header); });
    Surface window = makeSurface(kScreenWidth, kScreenHeight);
    double stretch = medianMs(9, [&] { stretchAreaAverage(full, window, 240, 0, 1680, 1080); });
    // Processor time too: on a shared machine the wall clock also counts other programs' turns.
    std::vector<double> stretchCpu;
    for (int i = 0; i < 9; ++i) {
        std::clock_t start = std::clock();
        stretchAreaAverage(full, window, 240, 0, 1680, 1080);
        stretchCpu.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    }
    // The repaint's own path: the photo's B, G, R rows, top first.
    const int rowLength = (kPhotoWidth * 3 + 3) / 4 * 4;
    StretchSource rows{s->pixels.data(), rowLength, kPhotoWidth, kPhotoHeight, 3};
    double stretchRows =
        medianMs(9, [&] { stretchAreaAverage(rows, window, 240, 0, 1680, 1080, bestStretchKernel()); });
    full.release();
    window.release();

    recompose();
    double copying = medianMs(21, [&] { paintMainWindow(*s, ws); });
    s->fullSizeView = 1;
    s->fullViewX = 2040;
    s->fullViewY = 1460;
    double fullSize = medianMs(21, [&] { paintMainWindow(*s, ws); });
    s->fullSizeView = 0;

    // Peak memory: from a viewer holding nothing, one photo shown and then reloaded.
    s->fileBytes.release();
    s->pixels.release();
    s->frameSurface.release();
    s->fullImageSurface.release();
    s->windowSurface.release();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long baseKb = statusKb("VmRSS:");
    recompose();
    recompose();
    const long peakKb = statusKb("VmHWM:");
    const double pixels = double(kPhotoWidth) * kPhotoHeight;
    const double screenBytes = double(kScreenWidth) * kScreenHeight * 4;
    const double goalMiB = (double(fileSize) + 7 * pixels + 3 * screenBytes) / 1048576.0;

    char goal[160];
    std::printf("  (medians of %d interleaved rounds)\n", kRounds);
    line("bare decode (TurboJPEG, from memory)", bareDecode, "ms", "");
    line("loadCurrentPhoto", load, "ms", "");
    line("rows to 32-bit surface (pages mapped)", convert, "ms", "");
    line("stretch 6000x4000 -> 1440x1080 (32-bit surface)", stretch, "ms", "goal <= 15 ms");
    line("  the same in processor time", median(stretchCpu), "ms", "");
    line("  the same from the B, G, R rows (as repaints do)", stretchRows, "ms", "goal <= 15 ms");
    std::snprintf(goal, sizeof goal, "goal <= %.1f ms (1.25 x bare decode): %.2f x", 1.25 * bareDecode,
                  recomposeMs / bareDecode);
    line("whole recomposing repaint", recomposeMs, "ms", goal);
    line("  of which composing (repaint - load)", recomposeMs - load, "ms", "");
    line("copying repaint (frame)", copying, "ms", "goal < 2 ms");
    line("copying repaint (full-size view)", fullSize, "ms", "goal < 2 ms");
    std::snprintf(goal, sizeof goal, "goal <= %.1f MiB (file %.1f MiB + 7 B/px + 3 screens)", goalMiB,
                  double(fileSize) / 1048576.0);
    line("peak memory of the viewer's buffers", double(peakKb - baseKb) / 1024.0, "MiB", goal);
    line("peak memory of the process (VmHWM)", double(peakKb) / 1024.0, "MiB", "");

    s.reset();
    std::remove(path.c_str());
    rmdir(folder);
    if (previous[0] && chdir(previous) != 0) {
        // The folder it ran in may be gone; nothing depends on it any more.
    }
    return 0;
}

}  // namespace glimmora

// The entry when this benchmark is built alone; the pipeline benchmark's own main() takes
// precedence over this weak one.
__attribute__((weak)) int main() { return glimmora::runComposeBench(); }
