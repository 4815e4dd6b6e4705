// The program's entry: the command line, the display check, then the viewer on Qt.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/qt/qt_window_system.h"
#include "shell/main_window.h"
#include "base/viewer_state.h"

namespace {

constexpr const char* kUsage =
    "Usage: glimmora [PHOTO]\n"
    "Shows PHOTO on the whole screen and steps through the photos of its folder: JPEG\n"
    "(.jpg .jpeg .jpe .jfif), then bitmaps (.bmp .dib), then PNG, WebP, GIF, TIFF (.tif .tiff),\n"
    "HEIC/HEIF, AVIF and JPEG XL (.jxl) files.\n"
    "Without PHOTO, asks for one, starting in the folder viewed last.\n"
    "Press F1 in the viewer for its keys.\n";

bool platformNamed() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && *platform;
}

bool displayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Qt ends the process when it cannot reach the display; say so plainly and exit 1 instead.
void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    // Qt's own text (plugins, reinstalling) would mislead: the display is what is missing.
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) std::fprintf(stderr, "glimmora: cannot open the display %s\n", display);
        else std::fputs("glimmora: cannot open the display\n", stderr);
        _exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is the photo path and nothing else: Qt never sees it, so that a name such as
    // "-display" or "-style" is a path like any other rather than an option Qt would remove.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("glimmora %s\n", GLIMMORA_VERSION);
        return 0;
    }
    if (!platformNamed() && !displayNamed()) {
        std::fputs("glimmora: no display to show photos on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    // The photo is read and decoded beside Qt's start, which takes about as long.
    auto state = std::make_unique<glimmora::ViewerState>();
    const std::string refused = glimmora::takeCommandLine(*state, glimmora::joinArguments(args));
    if (!refused.empty()) {
        std::fprintf(stderr, "glimmora: %s\n", refused.c_str());
        return 1;
    }

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    qInstallMessageHandler(startupMessageHandler);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(nullptr);
    // Ties the window to its installed desktop entry (packaging/), for its icon and name in docks.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.glimmora.Glimmora"));

    glimmora::qt::QtWindowSystem ws;
    return glimmora::runViewer(*state, ws);
}
