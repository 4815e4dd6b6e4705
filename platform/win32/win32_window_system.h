#pragma once
// The window system on Win32: the one popup window over the monitor under the pointer, its messages
// handed to the core's procedures with their own numbers, the strip as a subclassed STATIC control,
// the common dialogs, the recycle bin and the start of Tintor. It holds no viewer logic. The
// program is aware of each monitor's scale (per-monitor v2): it draws in device pixels everywhere,
// and follows a change of scale itself (WM_DPICHANGED).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <map>

#include "base/window_procs.h"
#include "base/window_system.h"

namespace glimmora::win32 {

// Whether the shell can move a file at `path` into a recycle bin: only a fixed drive keeps one
// (never a network share, a removable drive, a disc or a RAM disk), and only where the shell
// knows the bin there.
bool keepsRecycleBin(const char* path);

// The monitor under the pointer, in device pixels: the whole of it, taskbar included.
RECT monitorUnderPointer();

class Win32WindowSystem final : public WindowSystem {
public:
    explicit Win32WindowSystem(HINSTANCE instance) : instance_(instance) {}
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    WindowHandle createMainWindow(WindowProc proc) override;
    void showMainWindow(WindowHandle window) override;
    int runMessageLoop() override;
    void destroyWindow(WindowHandle window) override;
    void postQuitMessage(int exitCode) override;
    void postWake(WindowHandle window) override;
    WindowProc setWindowProc(WindowHandle window, WindowProc proc) override;

    void invalidate(WindowHandle window) override;
    void present(WindowHandle window, const Surface& surface) override;
    void showNote(WindowHandle window, const FrameNote& note) override;
    void setTimer(WindowHandle window, int id, int milliseconds) override;
    void killTimer(WindowHandle window, int id) override;

    WindowHandle createStatic(WindowHandle parent, int x, int y, int width, int height, int id) override;
    WindowHandle createButton(WindowHandle parent, std::string_view label, int x, int y, int width, int height,
                              int id) override;
    void setWindowText(WindowHandle window, std::string_view text) override;
    void setFocus(WindowHandle window) override;
    bool isCtrlHeld() override;
    bool isShiftHeld() override;
    double scaleFactor(WindowHandle window) override;
    std::vector<std::uint8_t> screenIccProfile(WindowHandle window) override;

    void messageBox(WindowHandle owner, std::string_view text, const char* title) override;
    std::string openFileDialog(const OpenFileRequest& request) override;
    std::intptr_t dialogBox(std::string_view templateName, DialogProc proc) override;

    TrashOutcome moveToTrash(WindowHandle owner, const char* path, std::string& item) override;
    RestoreOutcome restoreFromTrash(const char* path, const std::string& item) override;
    void copyPathToClipboard(WindowHandle owner, std::string_view path) override;
    bool startDetached(const char* program, const char* argument, const char* workingDirectory) override;
    void pause(int milliseconds) override;

private:
    static LRESULT CALLBACK mainThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK subclassThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT mainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void putBackPresented(HDC dc) const;
    void drawNote(HDC dc) const;
    // The font of the strip's text at the scale of `window`'s monitor, made once for each scale.
    HFONT stripFont(HWND window);

    HINSTANCE instance_;
    HWND mainWindow_ = nullptr;
    // The surface presented last and the window it went to; WM_PAINT puts it back.
    const Surface* presented_ = nullptr;
    FrameNote note_;  // drawn over it
    // The core's procedures: the main window's, and those it installed on controls (the strip).
    WindowProcs procs_;
    HFONT font_ = nullptr;
    UINT fontDpi_ = 0;
};

}  // namespace glimmora::win32
