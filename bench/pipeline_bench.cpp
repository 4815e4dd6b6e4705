// Prints how long loading a 24-megapixel JPEG takes next to TurboJPEG's bare decode of the same
// bytes. The photo is made at run time with photo-like content (soft gradients, hard edges, fine
// grain) so that the entropy decoder works as hard as on a camera's file.
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "decode/half_turn.h"
#include "decode/load_photo.h"
#include "shell/os.h"

namespace glimmora {
// A benchmark of another part may join this program by defining this function (and no main).
__attribute__((weak)) int runComposeBench();
}  // namespace glimmora

namespace {

using namespace glimmora;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRuns = 9;

// The window system of a viewer whose photo never fails: every operation does nothing.
class QuietWindowSystem final : public WindowSystem {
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
    void messageBox(WindowHandle, std::string_view text, const char*) override {
        std::fprintf(stderr, "unexpected message: %.*s\n", int(text.size()), text.data());
    }
    bool openFileDialog(OpenDialogParams&) override { return false; }
    std::intptr_t dialogBox(std::string_view, DialogProc) override { return -1; }
    TrashOutcome moveToTrash(WindowHandle, const char*) override { return TrashOutcome::Declined; }
    bool startDetached(const char*, const char*, const char*) override { return false; }
    void pause(int) override {}
};

// R,G,B rows of a landscape-like picture: a sky gradient, hills with hard skylines, textured
// ground, a few bright objects and sensor grain.
std::vector<unsigned char> makePicture() {
    std::vector<unsigned char> rgb(std::size_t(kWidth) * kHeight * 3);
    std::mt19937 random(12345);
    std::normal_distribution<float> grain(0.0f, 5.0f);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float fx = float(x) / kWidth, fy = float(y) / kHeight;
            float skyline = 0.45f + 0.08f * std::sin(fx * 9.0f) + 0.03f * std::sin(fx * 47.0f + 1.0f);
            float r, g, b;
            if (fy < skyline) {
                r = 90 + 80 * fy;
                g = 140 + 60 * fy;
                b = 220 - 30 * fy + 10 * std::sin(fx * 5 + fy * 3);
            } else {
                float texture = 20 * std::sin(fx * 700 + std::sin(fy * 90) * 4) * std::sin(fy * 520 + fx * 30);
                r = 70 + 40 * fy + texture;
                g = 110 + 30 * std::sin(fx * 13) + texture;
                b = 50 + texture * 0.5f;
            }
            float cx = fx - 0.7f, cy = fy - 0.3f;
            if (cx * cx + cy * cy < 0.004f) r = g = b = 250;
            unsigned char* p = &rgb[(std::size_t(y) * kWidth + std::size_t(x)) * 3];
            p[0] = (unsigned char)std::clamp(r + grain(random), 0.0f, 255.0f);
            p[1] = (unsigned char)std::clamp(g + grain(random), 0.0f, 255.0f);
            p[2] = (unsigned char)std::clamp(b + grain(random), 0.0f, 255.0f);
        }
    }
    return rgb;
}

std::vector<unsigned char> compress(const std::vector<unsigned char>& rgb) {
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg, &size, TJSAMP_420, 92, 0) != 0) {
        std::fprintf(stderr, "compression failed: %s\n", tjGetErrorStr2(handle));
        std::exit(1);
    }
    std::vector<unsigned char> out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// TurboJPEG alone: header and decode from memory into a buffer that is already touched.
double bareDecode(const std::vector<unsigned char>& jpeg, std::vector<unsigned char>& out) {
    auto start = Clock::now();
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colourspace);
    int pitch = (width * 3 + 3) & ~3;
    tjDecompress2(handle, jpeg.data(), jpeg.size(), out.data(), width, pitch, height, TJPF_BGR, TJFLAG_LIMITSCANS);
    tjDestroy(handle);
    return milliseconds(Clock::now() - start);
}

// The same into fresh pages from the page allocator, as the loader must decode.
double bareDecodeFreshPages(const std::vector<unsigned char>& jpeg) {
    auto start = Clock::now();
    PageBuffer out = PageBuffer::allocate(std::size_t((kWidth * 3 + 3) & ~3) * kHeight);
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colourspace);
    int pitch = (width * 3 + 3) & ~3;
    tjDecompress2(handle, jpeg.data(), jpeg.size(), out.data(), width, pitch, height, TJPF_BGR, TJFLAG_LIMITSCANS);
    tjDestroy(handle);
    return milliseconds(Clock::now() - start);
}

}  // namespace

int main() {
    std::printf("making a %d x %d photo-like JPEG...\n", kWidth, kHeight);
    std::vector<unsigned char> jpeg = compress(makePicture());
    std::printf("file: %.1f MB\n", double(jpeg.size()) / 1e6);

    char folder[] = "/tmp/glimmora-bench-XXXXXX";
    if (!::mkdtemp(folder) || !os::setCurrentDirectory(folder)) return 1;
    {
        os::File file = os::createForWriting("photo.jpg");
        if (!file || !os::writeBytes(file, jpeg.data(), jpeg.size())) return 1;
    }

    auto state = std::make_unique<ViewerState>();
    ViewerState& s = *state;
    QuietWindowSystem ws;
    s.mainWindow = 1;
    s.jpegInfoHeader.biSize = 40;
    s.jpegInfoHeader.biPlanes = 1;
    s.jpegInfoHeader.biBitCount = 24;
    std::strcpy(s.photoNames[0].data(), "photo.jpg");
    s.photoCount = 1;
    s.currentIndex = 0;

    std::vector<unsigned char> out(std::size_t((kWidth * 3 + 3) & ~3) * kHeight, 1);
    bareDecode(jpeg, out);  // warm-up of the library and the caches
    std::vector<double> bare, fresh, load, turn;
    for (int run = 0; run < kRuns; ++run) {
        bare.push_back(bareDecode(jpeg, out));
        fresh.push_back(bareDecodeFreshPages(jpeg));
        auto start = Clock::now();
        LoadOutcome outcome = loadCurrentPhoto(s, ws);
        load.push_back(milliseconds(Clock::now() - start));
        if (outcome != LoadOutcome::Loaded) {
            std::fprintf(stderr, "the photo did not load\n");
            return 1;
        }
        start = Clock::now();
        makeTurnedCopy(s);
        turn.push_back(milliseconds(Clock::now() - start));
    }
    s.fileBytes.release();
    s.pixels.release();
    s.rotatedPixels.release();
    std::remove((std::string(folder) + "/photo.jpg").c_str());
    ::rmdir(folder);

    double bareMs = median(bare), loadMs = median(load);
    std::printf("bare TurboJPEG decode:   %8.1f ms (median of %d)\n", bareMs, kRuns);
    std::printf("  the same into fresh pages: %5.1f ms (median of %d)\n", median(fresh), kRuns);
    std::printf("whole loadCurrentPhoto:  %8.1f ms (median of %d)\n", loadMs, kRuns);
    std::printf("ratio load / decode:     %8.3f (goal <= 1.10)\n", loadMs / bareMs);
    std::printf("half turn of the rows:   %8.1f ms (median of %d)\n", median(turn), kRuns);

    if (runComposeBench) return runComposeBench();
    return 0;
}
