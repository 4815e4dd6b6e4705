// The folder scan on a folder of 100,000 photo names: the time from the folder's path to the
// sorted list with the start photo found, as the viewer's start and every rescan take it. The
// files are empty (the scan reads names only), of every kind and case the scan lists, with some
// names it leaves out. Figures are printed against the goal, never judged.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "base/viewer_state.h"
#include "bench/bench_support.h"
#include "photolist/folder_scan.h"

namespace {

constexpr int kNames = 100000;
// Each name's extension, in turn: mostly camera JPEGs, the rest of every other kind, and names
// that are not listed.
constexpr const char* kExtensions[] = {".jpg", ".JPG", ".jpg", ".jpeg", ".jpg", ".png", ".jpg", ".heic",
                                       ".jpg", ".webp", ".jpg", ".bmp",  ".jpg", ".txt", ".jpg", ".tif"};

bool makeEmptyFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

int main() {
    using namespace glimmora;
    using namespace glimmora::bench;
    char pattern[] = "/tmp/glimmora-scan-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::fprintf(stderr, "could not make a temporary folder\n");
        return 1;
    }
    const std::string folder = pattern;
    std::string last;
    for (int i = 0; i < kNames; ++i) {
        // Names in no order of their own: the scan sorts them.
        char name[64];
        std::snprintf(name, sizeof name, "IMG_%06d%s", (i * 7919) % kNames, kExtensions[i % std::size(kExtensions)]);
        if (!makeEmptyFile(folder + "/" + name)) {
            std::fprintf(stderr, "could not make %s\n", name);
            std::filesystem::remove_all(folder);
            return 1;
        }
        if (i % std::size(kExtensions) == 15) last = name;
    }

    auto state = std::make_unique<ViewerState>();
    int listed = 0;
    const double ms = medianMs(5, [&] {
        state->list.folder = folder;
        state->startUp.startFileName = last;  // a .tif: listed among the last kinds
        scanFolder(*state);
        listed = state->list.count();
    });
    std::printf("scan of %d names (%d listed), the start photo at %d: %.1f ms (median of 5, names cached; goal: well "
                "under 1000 ms)\n",
                kNames, listed, state->list.currentIndex, ms);
    std::filesystem::remove_all(folder);
    return 0;
}
