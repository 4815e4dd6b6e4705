// Hostile headers against the memory budget: small files that claim a huge frame, loaded as the
// repaint loads them. Prints what one reading of the available memory costs, then, for each file,
// the outcome, the time to it and the process's peak resident memory afterwards. A figure, never
// judged here.
//   glimmora_hostile_bench [FILE...]   (the two 26000 x 27000 fixtures when none is given)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/os.h"
#include "shell/repaint.h"
#include "decode/photo_budget.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
    using namespace glimmora;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty()) {
        for (const char* name : {"huge_frame_baseline.jpg", "huge_frame_progressive.jpg"})
            files.push_back(std::string(GLIMMORA_SOURCE_DIR) + "/tests/fixtures/decode/" + name);
    }
    // The figure is read again at every load and every photo decoded ahead: what one reading costs.
    constexpr int kReadings = 1000;
    const auto first = std::chrono::steady_clock::now();
    std::uint64_t available = 0;
    for (int i = 0; i < kReadings; ++i) available = os::availableMemory();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - first).count() / kReadings;
    std::printf("available memory %.1f GiB (%.1f us a reading); a photo's budget %.2f GiB\n",
                double(available) / (1 << 30), us, double(photoMemoryBudget(available)) / (1 << 30));
    for (const std::string& path : files) {
        testing::ScratchFolder scratch;
        scratch.write("photo.jpg", testing::readFile(path));
        auto s = testing::freshState();
        testing::FakeWindowSystem ws;
        s->window.handle = testing::FakeWindowSystem::kMain;
        s->list.folder = scratch.path();
        s->list.names = {"photo.jpg"};
        const auto start = std::chrono::steady_clock::now();
        const LoadOutcome outcome = loadCurrentPhoto(*s, ws);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        std::string message = ws.messages.empty() ? std::string() : ws.messages[0];
        for (char& c : message) c = c == '\n' ? '/' : c;
        const std::string result = outcome == LoadOutcome::Loaded ? "loaded" : "refused (\"" + message + "\")";
        std::printf("%s: %d x %d claimed, %s in %.2f ms; peak resident memory %.1f MiB\n", path.c_str(),
                    s->shown.width, s->shown.height, result.c_str(), ms, double(usage.ru_maxrss) / 1024);
    }
    return 0;
}
