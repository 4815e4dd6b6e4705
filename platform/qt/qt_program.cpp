// The viewer on Qt: a module of the program, loaded by its launcher (main.cpp) once the first
// photo is being read and decoded, so that Qt's libraries come from disk meanwhile.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/viewer_state.h"
#include "platform/qt/qt_window_system.h"
#include "shell/main_window.h"

namespace {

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

// Runs the viewer on the record the launcher made (its start photo already on its way) and
// returns the program's exit code. `program` is argv[0], for Qt's own use.
extern "C" __attribute__((visibility("default"))) int glimmora_run_on_qt(glimmora::ViewerState* state, char* program) {
    preferWayland();
    // The command line is the photo path and nothing else: Qt never sees it, so that a name such
    // as "-display" or "-style" is a path like any other rather than an option Qt would remove.
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    qInstallMessageHandler(startupMessageHandler);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(nullptr);
    // Ties the window to its installed desktop entry (packaging/), for its icon and name in docks.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.glimmora.Glimmora"));

    glimmora::qt::QtWindowSystem ws;
    return glimmora::runViewer(*state, ws);
}
