// The program's entry: the command line, the display check, the start photo's read and decode,
// then the viewer on Qt, from its module (qt_program.cpp). Nothing here loads Qt: the photo is on
// its way while Qt's libraries are read and started.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/program_modules.h"
#include "base/viewer_state.h"
#include "shell/start.h"

namespace {

constexpr const char* kUsage =
    "Usage: glimmora [PHOTO]\n"
    "Shows PHOTO on the whole screen and steps through the photos of its folder: JPEG\n"
    "(.jpg .jpeg .jpe .jfif), then bitmaps (.bmp .dib), then PNG, WebP, GIF, TIFF (.tif .tiff),\n"
    "HEIC/HEIF, AVIF and JPEG XL (.jxl) files.\n"
    "Without PHOTO, asks for one, starting in the folder viewed last.\n"
    "Press F1 in the viewer for its keys.\n";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("glimmora %s\n", GLIMMORA_VERSION);
        return 0;
    }
    if (environment("QT_QPA_PLATFORM").empty() && environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty()) {
        std::fputs("glimmora: no X display and no Wayland compositor to show photos on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set)\n",
                   stderr);
        return 1;
    }
    // The photo is read and decoded beside Qt's loading and start, which take about as long.
    auto state = std::make_unique<glimmora::ViewerState>();
    const std::string refused = glimmora::takeCommandLine(*state, glimmora::joinArguments(args));
    if (!refused.empty()) {
        std::fprintf(stderr, "glimmora: %s\n", refused.c_str());
        return 1;
    }

    std::string error;
    void* qt = glimmora::loadProgramModule("glimmora-qt.so", error);
    using Run = int (*)(glimmora::ViewerState*, char*);
    const auto run = reinterpret_cast<Run>(glimmora::programModuleSymbol(qt, "glimmora_run_on_qt"));
    if (!run) {
        std::fprintf(stderr, "glimmora: cannot load its window system: %s\n",
                     qt ? "glimmora-qt.so has no entry" : error.c_str());
        return 1;
    }
    return run(state.get(), argv[0]);
}
