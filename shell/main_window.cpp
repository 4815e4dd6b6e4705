#include "shell/main_window.h"

#include "colour/photo_colour.h"
#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "decode/decode_ahead.h"
#include "decode/shown_decode.h"
#include "display/frame_ahead.h"
#include "display/full_size_view.h"
#include "display/zoom.h"
#include "base/os.h"
#include "display/views_ahead.h"
#include "photolist/folder_scan.h"
#include "settings/settings_files.h"
#include "shell/frame_notes.h"
#include "shell/repaint.h"

namespace glimmora {
namespace {

void startUp(ViewerState& s, WindowSystem& ws, WindowHandle window) {
    // Messages during start-up need their owner before createMainWindow has returned the handle.
    s.window.handle = window;
    s.shown = {};
    s.settings.installDir.clear();
    s.settings.exifSettingsPath.clear();
    if (s.startUp.startDirectory.empty()) s.startUp.startDirectory = os::currentDirectory();
    // Before the first frame is composed: its colours are converted for this screen.
    takeScreenProfile(s.colour, ws.screenIccProfile(window));

    if (readInstallDir(s.settings)) {
        s.view.fillScreen = fillScreenChosen(s.settings);
        // The hint about the strip is for a user who has chosen no caption field.
        if (anyCaptionFieldChosen(s.settings)) s.showMenuHint = false;
    }

    if (!s.startUp.startPath.empty()) {
        startFromCommandLine(s);
    } else if (!startFromDialog(s, ws, window)) {
        ws.destroyWindow(window);
        return;
    }
    scanFolder(s);
}

void shutDown(ViewerState& s, WindowSystem& ws) {
    // Either decode stops at its next rows; no job wakes the window any more.
    dropViewsAhead(s);
    dropShownDecode(s);
    s.decoding.worker.stop();
    dropDecodeAhead(s);
    s.ahead.worker.stop();
    s.views.worker.stop();
    s.shown = {};
    s.window.fullImageSurface.release();
    s.window.frameSurface.release();
    s.window.windowHoldsFrame = false;
    s.window.windowSurface.release();
    // The folder viewed; before any was entered (the start-up dialog cancelled), the last one as
    // it was read.
    const std::string& folder = s.list.folder.empty() ? s.settings.lastFolder : s.list.folder;
    // A failed save is told on standard error (saveSettings names the file), never dropped unseen.
    if (!s.settings.installDir.empty()) saveSettings(s.settings, folder, s.view.fillScreen);
    else os::printErrorLine("glimmora: cannot save the settings: no settings folder could be had or made");
    ws.postQuitMessage(s.exitCode);
}

// The screen's profile may have changed (a colour daemon set a new one, or the window is on
// another screen): a new one recomposes the frame, whose photo is converted for it.
void displayChanged(ViewerState& s, WindowSystem& ws, WindowHandle window) {
    if (!takeScreenProfile(s.colour, ws.screenIccProfile(window))) return;
    s.reloadPending = true;
    ws.invalidate(window);
}

void updateClientRect(ViewerState& s, std::intptr_t lParam) {
    if (lParam == 0) return;
    const Rect size{0, 0, static_cast<int>(loWord(lParam)), static_cast<int>(hiWord(lParam))};
    // A zoom was placed on the old screen.
    if (size != s.window.clientRect) s.view.zoom = Zoom{};
    s.window.clientRect = size;
}

void notePointer(ViewerState& s, std::intptr_t lParam) {
    s.window.pointerX = static_cast<int>(loWord(lParam));
    s.window.pointerY = static_cast<int>(hiWord(lParam));
}

// The left button drags a zoomed photo; on a photo as laid out it holds the full-size view.
void leftButtonDown(ViewerState& s, WindowSystem& ws, std::intptr_t lParam) {
    notePointer(s, lParam);
    if (s.view.zoom.active()) startZoomDrag(s, s.window.pointerX, s.window.pointerY);
    else startFullSizeView(s, ws, s.window.pointerX, s.window.pointerY);
}

void leftButtonUp(ViewerState& s, WindowSystem& ws) {
    if (s.view.zoom.dragging) endZoomDrag(s);
    else endFullSizeView(s, ws);
}

void mouseMove(ViewerState& s, WindowSystem& ws, std::intptr_t lParam) {
    notePointer(s, lParam);
    if (dragZoomed(s, s.window.pointerX, s.window.pointerY)) {
        s.reloadPending = true;
        ws.invalidate(s.window.handle);
    }
    handleMouseMove(s, ws, lParam);
}

// A new scale, and perhaps a new monitor: a strip on show is made again at the new scale, and a
// frame composed for another size is composed again, so that the photo keeps one photo pixel a
// device pixel and fills the monitor it is on.
void followScaleChange(ViewerState& s, WindowSystem& ws) {
    if (s.window.strip.shown) {
        removeMenuBar(s, ws);
        createMenuBar(s, ws);
    }
    const Surface& frame = s.window.frameSurface;
    if (frame && (frame.width != s.window.clientWidth() || frame.height != s.window.clientHeight())) {
        s.reloadPending = true;
    }
    ws.invalidate(s.window.handle);
}

}  // namespace

std::intptr_t defaultWindowProc(WindowSystem& ws, WindowHandle window, Msg message, std::uintptr_t, std::intptr_t) {
    // A close destroys the window (Alt+F4 is the key table's).
    if (message == Msg::Close) ws.destroyWindow(window);
    return 0;
}

std::intptr_t mainWindowProc(ViewerState& s, WindowSystem& ws, WindowHandle window, Msg message,
                             std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case Msg::Create:
        startUp(s, ws, window);
        return 0;
    case Msg::Destroy:
        shutDown(s, ws);
        return 0;
    case Msg::Size:
        updateClientRect(s, lParam);
        if (s.window.clientWidth() > 0 && s.window.clientHeight() > 0) offerStartFrame(s, stepFrameMaker(s));
        return 0;
    case Msg::DisplayChange:
        displayChanged(s, ws, window);
        return 0;
    case Msg::Paint:
        paintMainWindow(s, ws);
        return 0;
    // Every key, button and wheel first takes the hint away, then acts as ever.
    case Msg::KeyDown:
        dismissHint(s, ws);
        handleKeyDown(s, ws, static_cast<std::uint32_t>(wParam));
        return 0;
    case Msg::Char:
        dismissHint(s, ws);
        handleChar(s, ws, static_cast<std::uint32_t>(wParam));
        return defaultWindowProc(ws, window, message, wParam, lParam);
    case Msg::SysKeyDown:
        dismissHint(s, ws);
        if (handleSysKeyDown(s, ws, static_cast<std::uint32_t>(wParam))) return 0;
        return defaultWindowProc(ws, window, message, wParam, lParam);
    case Msg::MouseMove:
        mouseMove(s, ws, lParam);
        return 0;
    case Msg::LButtonDown:
        dismissHint(s, ws);
        leftButtonDown(s, ws, lParam);
        return 0;
    case Msg::LButtonUp:
        leftButtonUp(s, ws);
        return 0;
    case Msg::RButtonDown:
        dismissHint(s, ws);
        showHelp(s, ws);
        return 0;
    case Msg::MouseWheel:
        dismissHint(s, ws);
        handleMouseWheel(s, ws, wheelTurn(wParam));
        return 0;
    case Msg::Timer:
        if (wParam == std::uintptr_t(kHintTimer)) dismissHint(s, ws);
        if (wParam == std::uintptr_t(kDecodeTimer)) decodeMayHaveEnded(s, ws, false);
        return 0;
    case Msg::Wake:
        decodeMayHaveEnded(s, ws, true);
        return 0;
    case Msg::DpiChanged:
        followScaleChange(s, ws);
        return 0;
    default:
        return defaultWindowProc(ws, window, message, wParam, lParam);
    }
}

int runViewer(ViewerState& s, WindowSystem& ws) {
    s.window.handle = ws.createMainWindow(
        [&s, &ws](WindowHandle window, Msg message, std::uintptr_t wParam, std::intptr_t lParam) {
            return mainWindowProc(s, ws, window, message, wParam, lParam);
        });
    if (s.window.handle != 0) ws.showMainWindow(s.window.handle);
    return ws.runMessageLoop();
}

}  // namespace glimmora
