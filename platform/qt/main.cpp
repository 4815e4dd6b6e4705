// The program's entry: the command line, the display check, then the viewer on Qt.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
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

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether Qt has its Wayland platform plugin (Debian's qt6-wayland) where it looks for plugins.
bool waylandPluginInstalled() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    return !platforms.entryList({"libqwayland*"}, QDir::Files).isEmpty();
}

// On a Wayland desktop Qt runs natively when it can, and through X11 (Xwayland) otherwise, as
// newer Qt chooses by itself: Qt 6.4 looks only at XDG_SESSION_TYPE, which a compositor started
// from a console does not set. A platform the user named is left alone.
void preferWayland() {
    if (!environment("QT_QPA_PLATFORM").empty() || environment("WAYLAND_DISPLAY").empty()) return;
    if (environment("XDG_SESSION_TYPE") == "x11") return;
    ::setenv("QT_QPA_PLATFORM", "wayland;xcb", 1);
}

// Why no platform could start, in the user's terms: which display was tried, and the missing
// Wayland plugin when a compositor was there to use it.
std::string whyNoDisplay() {
    const std::string x11 = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
    std::string why;
    if (!wayland.empty() && !waylandPluginInstalled())
        why = "the Wayland compositor " + wayland + " needs Qt's Wayland plugin, which is not installed (package qt6-wayland)";
    else if (!wayland.empty())
        why = "cannot reach the Wayland compositor " + wayland;
    if (!x11.empty()) why += (why.empty() ? "" : ", and ") + std::string("cannot open the X display ") + x11;
    else if (!why.empty()) why += ", and there is no X display (DISPLAY is not set)";
    if (why.empty()) why = "cannot start Qt's platform " + environment("QT_QPA_PLATFORM");
    return why;
}

// Qt ends the process when it cannot reach the display; say why plainly and exit 1 instead (Qt's
// own text, about reinstalling the program, would mislead).
void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "glimmora: %s\n", whyNoDisplay().c_str());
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
    if (environment("QT_QPA_PLATFORM").empty() && environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty()) {
        std::fputs("glimmora: no X display and no Wayland compositor to show photos on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set)\n",
                   stderr);
        return 1;
    }
    // The photo is read and decoded beside Qt's start, which takes about as long.
    auto state = std::make_unique<glimmora::ViewerState>();
    const std::string refused = glimmora::takeCommandLine(*state, glimmora::joinArguments(args));
    if (!refused.empty()) {
        std::fprintf(stderr, "glimmora: %s\n", refused.c_str());
        return 1;
    }

    preferWayland();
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
