#include "shell/main_window.h"

#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "decode/decode_ahead.h"
#include "display/full_size_view.h"
#include "display/paint.h"
#include "photolist/folder_scan.h"
#include "settings/settings_files.h"

namespace glimmora {
namespace {

void startUp(ViewerState& s, WindowSystem& ws, WindowHandle window) {
    // Messages during start-up need their owner before createMainWindow has returned the handle.
    s.mainWindow = window;
    s.fileBytes.release();
    s.pixels.release();
    s.borderBrush = kBorderColour;
    s.installDir[0] = '\0';
    s.exifSettingsPath[0] = '\0';

    readInstallDir(s);

    if (s.startPathLength != 0) {
        startFromCommandLine(s);
    } else if (!startFromDialog(s, ws, window)) {
        ws.destroyWindow(window);
        return;
    }
    scanFolder(s, ws, window);

    BitmapInfoHeader& h = s.jpegInfoHeader;
    h.biSize = 40;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = 0;
    h.biSizeImage = 0;
    h.biXPelsPerMeter = 0;
    h.biYPelsPerMeter = 0;
    h.biClrUsed = 0;
    h.biClrImportant = 0;
}

void shutDown(ViewerState& s, WindowSystem& ws) {
    dropDecodeAhead(s);
    s.ahead.worker.stop();
    s.fileBytes.release();
    s.pixels.release();
    s.rotatedPixels.release();
    s.fullImageSurface.release();
    s.frameSurface.release();
    s.windowSurface.release();
    if (s.installDir[0] != '\0') saveSettings(s);
    ws.postQuitMessage(s.exitCode);
}

void updateClientRect(ViewerState& s, std::intptr_t lParam) {
    if (lParam == 0) return;
    s.clientRect = Rect{0, 0, static_cast<int>(loWord(lParam)), static_cast<int>(hiWord(lParam))};
}

}  // namespace

std::intptr_t defaultWindowProc(WindowSystem& ws, WindowHandle window, Msg message, std::uintptr_t wParam,
                                std::intptr_t) {
    // Alt+F4 becomes a close, and a close destroys the window.
    bool altF4 = message == Msg::SysKeyDown && wParam == Key::F4;
    if (message == Msg::Close || altF4) ws.destroyWindow(window);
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
        return 0;
    case Msg::Paint:
        paintMainWindow(s, ws);
        return 0;
    case Msg::KeyDown:
        handleKeyDown(s, ws, static_cast<std::uint32_t>(wParam));
        return 0;
    case Msg::Char:
        handleChar(s, ws, static_cast<std::uint32_t>(wParam));
        return defaultWindowProc(ws, window, message, wParam, lParam);
    case Msg::MouseMove:
        handleMouseMove(s, ws, lParam);
        return 0;
    case Msg::LButtonDown:
        startFullSizeView(s, ws, static_cast<int>(loWord(lParam)), static_cast<int>(hiWord(lParam)));
        return 0;
    case Msg::LButtonUp:
        endFullSizeView(s, ws);
        return 0;
    case Msg::RButtonDown:
        showHelp(s, ws);
        return 0;
    case Msg::MouseWheel:
        handleMouseWheel(s, ws, wheelTurn(wParam));
        return 0;
    default:
        return defaultWindowProc(ws, window, message, wParam, lParam);
    }
}

bool copyCommandLine(ViewerState& s, std::string_view commandLine) {
    int length = 0;
    for (char c : commandLine) {
        if (c == '"') continue;
        if (length >= kPathSize - 1) {
            s.startPath[0] = '\0';
            s.startPathLength = 0;
            return false;
        }
        s.startPath[length++] = c;
    }
    s.startPath[length] = '\0';
    s.startPathLength = length;
    return true;
}

void startReadingStartPhoto(ViewerState& s) {
    if (s.startPathLength != 0) startDecodeAheadOfStartPhoto(s, s.startPath.data());
}

int runViewer(ViewerState& s, WindowSystem& ws) {
    s.mainWindow = ws.createMainWindow(
        [&s, &ws](WindowHandle window, Msg message, std::uintptr_t wParam, std::intptr_t lParam) {
            return mainWindowProc(s, ws, window, message, wParam, lParam);
        });
    if (s.mainWindow != 0) ws.showMainWindow(s.mainWindow);
    return ws.runMessageLoop();
}

}  // namespace glimmora
