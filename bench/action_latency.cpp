// Times what the user sees after a command from the outside: Rotate, Fill Screen, a Ctrl+arrow
// pan step, a step to the next photo, and the full-size view while the left button is held
// mid-screen, from the click, key or button press (XTest) to the whole new
// frame on screen. The screen is read the way the next-photo latency probe reads it: a full-height
// column and a full-width row through the centre, polled about every millisecond; the frame counts
// as shown from the first moment after which both strips stay within tolerance of their final state.
//
//   glimmora_action_latency [-r RUNS] [-s SCALE] rotate|fill|pan|step|full -- COMMAND [ARGS...]
//
// Each run starts COMMAND (its own process group), waits for its first frame to settle, then does
// the command twice, a second apart (rotate and back, fill and back, one pan step down then up,
// Right then Left, or the button pressed and released) and ends it. For pan, COMMAND must start in
// Fill Screen mode. Prints one line a run, the medians, and the largest peak resident memory
// (VmHWM) of the runs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct ScreenView {
    Display* display = nullptr;
    Window root = 0;
    int width = 0;
    int height = 0;
};

struct Snapshot {
    double ms = 0;
    std::vector<std::uint32_t> pixels;  // the column, then the row
};

std::vector<std::uint32_t> readStrips(const ScreenView& sc) {
    std::vector<std::uint32_t> out;
    out.reserve(std::size_t(sc.width + sc.height));
    XImage* column = XGetImage(sc.display, sc.root, sc.width / 2, 0, 1, unsigned(sc.height), AllPlanes, ZPixmap);
    XImage* row = XGetImage(sc.display, sc.root, 0, sc.height / 2, unsigned(sc.width), 1, AllPlanes, ZPixmap);
    for (int y = 0; y < sc.height; ++y) out.push_back(std::uint32_t(XGetPixel(column, 0, y)) & 0xffffff);
    for (int x = 0; x < sc.width; ++x) out.push_back(std::uint32_t(XGetPixel(row, x, 0)) & 0xffffff);
    XDestroyImage(column);
    XDestroyImage(row);
    return out;
}

bool close(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t near = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        bool ok = true;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff);
            if (d > 24 || d < -24) ok = false;
        }
        near += ok;
    }
    return near * 100 >= a.size() * 95;
}

// Polls until the strips have changed and then stayed unchanged for quietMs; returns the time
// (from t0) of the first moment after which they stayed close to that final state, or -1 when
// nothing changed within timeoutMs.
double waitShown(const ScreenView& sc, Clock::time_point t0, double quietMs = 500, double timeoutMs = 15000) {
    std::vector<Snapshot> changes;
    std::vector<std::uint32_t> last = readStrips(sc);
    double lastChange = -1;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::microseconds(1000));
        std::vector<std::uint32_t> now = readStrips(sc);
        const double t = msSince(t0);
        if (now != last) {
            changes.push_back({t, now});
            last = std::move(now);
            lastChange = t;
        }
        if (lastChange >= 0 && t - lastChange >= quietMs) break;
        if (t > timeoutMs) return -1;
    }
    const std::vector<std::uint32_t>& final = changes.back().pixels;
    std::size_t first = changes.size() - 1;
    while (first > 0 && close(changes[first - 1].pixels, final)) --first;
    return changes[first].ms;
}

void movePointer(const ScreenView& sc, int x, int y) {
    XTestFakeMotionEvent(sc.display, -1, x, y, CurrentTime);
    XFlush(sc.display);
}

void pressButton(const ScreenView& sc) {
    XTestFakeButtonEvent(sc.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(sc.display, 1, False, CurrentTime);
    XFlush(sc.display);
}

void pressKey(const ScreenView& sc, KeySym key, bool withCtrl) {
    const KeyCode ctrl = XKeysymToKeycode(sc.display, XK_Control_L), code = XKeysymToKeycode(sc.display, key);
    if (withCtrl) XTestFakeKeyEvent(sc.display, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(sc.display, code, True, CurrentTime);
    XTestFakeKeyEvent(sc.display, code, False, CurrentTime);
    if (withCtrl) XTestFakeKeyEvent(sc.display, ctrl, False, CurrentTime);
    XFlush(sc.display);
}

long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    double scale = 1;
    int opt;
    while ((opt = getopt(argc, argv, "+r:s:")) != -1) {
        if (opt == 'r') runs = std::atoi(optarg);
        else if (opt == 's') scale = std::atof(optarg);
        else return 2;
    }
    if (argc - optind < 3 || std::strcmp(argv[optind + 1], "--") != 0) {
        std::fprintf(stderr,
                     "usage: glimmora_action_latency [-r RUNS] [-s SCALE] rotate|fill|pan|step|full -- COMMAND [ARGS...]\n");
        return 2;
    }
    const std::string action = argv[optind];
    if (action != "rotate" && action != "fill" && action != "pan" && action != "step" && action != "full") {
        std::fprintf(stderr, "unknown action '%s'\n", action.c_str());
        return 2;
    }
    char** command = argv + optind + 2;

    ScreenView sc;
    sc.display = XOpenDisplay(nullptr);
    if (!sc.display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    sc.root = DefaultRootWindow(sc.display);
    sc.width = DisplayWidth(sc.display, DefaultScreen(sc.display));
    sc.height = DisplayHeight(sc.display, DefaultScreen(sc.display));
    // The strip's buttons, measured from the right edge in logical pixels; the strip is 25 high.
    const int stripY = int(12 * scale);
    const int buttonX = sc.width - int((action == "rotate" ? 135 : 350) * scale);

    std::vector<double> opens, first, second;
    long peakKiB = 0;
    for (int run = 0; run < runs; ++run) {
        // The pointer rests mid-screen, away from the strip's edge, while the photo opens.
        movePointer(sc, sc.width / 2, sc.height / 2);
        const Clock::time_point spawn = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            execvp(command[0], command);
            _exit(127);
        }
        const double open = waitShown(sc, spawn);
        double a = -1, b = -1;
        if (open >= 0) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (action == "full") {
                Clock::time_point t = Clock::now();
                XTestFakeButtonEvent(sc.display, 1, True, CurrentTime);
                XFlush(sc.display);
                a = waitShown(sc, t);
                std::this_thread::sleep_for(std::chrono::seconds(1));
                t = Clock::now();
                XTestFakeButtonEvent(sc.display, 1, False, CurrentTime);
                XFlush(sc.display);
                b = waitShown(sc, t);
            } else if (action == "pan" || action == "step") {
                const bool pan = action == "pan";
                Clock::time_point t = Clock::now();
                pressKey(sc, pan ? XK_Down : XK_Right, pan);
                a = waitShown(sc, t);
                std::this_thread::sleep_for(std::chrono::seconds(1));
                t = Clock::now();
                pressKey(sc, pan ? XK_Up : XK_Left, pan);
                b = waitShown(sc, t);
            } else {
                // Show the strip first; its own appearance is not timed.
                movePointer(sc, buttonX, stripY);
                waitShown(sc, Clock::now(), 300, 3000);
                Clock::time_point t = Clock::now();
                pressButton(sc);
                a = waitShown(sc, t);
                std::this_thread::sleep_for(std::chrono::seconds(1));
                t = Clock::now();
                pressButton(sc);
                b = waitShown(sc, t);
            }
        }
        peakKiB = std::max(peakKiB, peakResidentKiB(pid));
        kill(-pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        std::printf("run %d: open %.1f ms, %s %.1f ms, back %.1f ms\n", run + 1, open, action.c_str(), a, b);
        std::fflush(stdout);
        if (open >= 0) opens.push_back(open);
        if (a >= 0) first.push_back(a);
        if (b >= 0) second.push_back(b);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::printf("%s: median open %.1f ms, %s %.1f ms, back %.1f ms (%zu/%d runs), peak resident %.1f MiB\n",
                action.c_str(), median(opens), action.c_str(), median(first), median(second), first.size(), runs,
                double(peakKiB) / 1024);
    XCloseDisplay(sc.display);
    return first.size() == std::size_t(runs) && second.size() == std::size_t(runs) ? 0 : 1;
}
