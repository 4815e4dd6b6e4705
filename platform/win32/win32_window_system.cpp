#include "platform/win32/win32_window_system.h"

#include <algorithm>
#include <string>

#include "base/surface.h"
#include "platform/win32/win32_screen_profile.h"

namespace glimmora::win32 {

namespace {

constexpr const char* kClassName = "Glimmora";
constexpr int kIconGroup = 102;
// The private message postWake posts: Msg::Wake's number.
constexpr UINT kWakeMessage = WM_APP + 1;
static_assert(kWakeMessage == UINT(Msg::Wake));

// Where the main window's procedure waits in the table until the window has a handle: no window
// has this one.
constexpr WindowHandle kMainSlot = 0;

HWND hwndOf(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle handleOf(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// The messages the core's main window procedure routes; every other one gets Win32's default
// handling, which turns Alt+F4 into a close and a close into the window's destruction.
bool routedToTheCore(UINT message) {
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_DISPLAYCHANGE:  // the core reads the monitor's profile again
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:  // the turn in wParam's high word, as the core reads it
    case WM_TIMER:
    case WM_DPICHANGED:  // after the window has been made to cover its monitor (mainMessage)
    case kWakeMessage:
        return true;
    default:
        return false;
    }
}

// The whole of the monitor that holds most of `area`, in device pixels.
RECT monitorOf(const RECT& area) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoA(::MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &info)) return area;
    return info.rcMonitor;
}

}  // namespace

// Where the user is looking when the program starts; the primary monitor when the pointer's place
// cannot be had.
RECT monitorUnderPointer() {
    POINT pointer{};
    if (!::GetCursorPos(&pointer)) pointer = POINT{0, 0};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoA(::MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &info)) {
        return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    }
    return info.rcMonitor;
}

Win32WindowSystem::~Win32WindowSystem() {
    if (font_) ::DeleteObject(font_);
}

// The window system travels with each window it serves, in the window's user data.
Win32WindowSystem* systemOf(HWND window) {
    return reinterpret_cast<Win32WindowSystem*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32WindowSystem::mainThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    Win32WindowSystem* system = systemOf(window);
    if (!system) return ::DefWindowProcA(window, message, wParam, lParam);
    return system->mainMessage(window, message, wParam, lParam);
}

LRESULT Win32WindowSystem::mainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // WM_CREATE comes before CreateWindowExA returns: the procedure, kept under the main slot
        // until the window had a handle, moves to it now.
        mainWindow_ = window;
        procs_.replace(handleOf(window), procs_.replace(kMainSlot, nullptr));
        procs_.forget(kMainSlot);
    }
    if (!routedToTheCore(message) || !procs_.has(handleOf(window)))
        return ::DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_DPICHANGED) {
        // Moved to a monitor of another scale, or the scale changed: the window covers the
        // monitor the system means it for, in that monitor's device pixels (the core hears the
        // new size first); the core then sizes the strip anew and lays the photo out again.
        const RECT monitor = monitorOf(*reinterpret_cast<const RECT*>(lParam));
        ::SetWindowPos(window, nullptr, monitor.left, monitor.top, monitor.right - monitor.left,
                       monitor.bottom - monitor.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (message == WM_PAINT) {
        // Puts back what was presented last; the core then recomposes or presents again as it needs.
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(window, &paint);
        putBackPresented(dc);
        drawNote(dc);
        ::EndPaint(window, &paint);
    }
    std::intptr_t result = procs_.send(handleOf(window), Msg(message), wParam, lParam);
    if (message == WM_DESTROY) {
        procs_.forget(handleOf(window));
        presented_ = nullptr;
        mainWindow_ = nullptr;
    }
    return result;
}

LRESULT CALLBACK Win32WindowSystem::subclassThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32WindowSystem* system = systemOf(window);
    if (!system) return ::DefWindowProcA(window, message, wParam, lParam);
    if (!system->procs_.has(handleOf(window))) return ::DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = system->procs_.send(handleOf(window), Msg(message), wParam, lParam);
    if (message == WM_NCDESTROY) system->procs_.forget(handleOf(window));
    return result;
}

WindowHandle Win32WindowSystem::createMainWindow(WindowProc proc) {
    procs_.replace(kMainSlot, std::move(proc));
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = mainThunk;
    windowClass.hInstance = instance_;
    windowClass.hIcon = ::LoadIconA(instance_, MAKEINTRESOURCEA(kIconGroup));
    windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = nullptr;  // never erased: every paint covers the whole client area
    windowClass.lpszClassName = kClassName;
    if (!::RegisterClassA(&windowClass)) return 0;
    // A borderless popup over the whole of the monitor under the pointer (a maximised popup would
    // leave out the taskbar). Its drawing leaves the strip, a child over the top rows, to draw
    // itself.
    const RECT monitor = monitorUnderPointer();
    HWND window = ::CreateWindowExA(0, kClassName, nullptr, WS_POPUP | WS_CLIPCHILDREN, monitor.left, monitor.top,
                                    monitor.right - monitor.left, monitor.bottom - monitor.top, nullptr, nullptr,
                                    instance_, this);
    if (!window || !::IsWindow(window)) return 0;
    return handleOf(window);
}

void Win32WindowSystem::showMainWindow(WindowHandle window) {
    ::ShowWindow(hwndOf(window), SW_SHOW);
    ::UpdateWindow(hwndOf(window));
    ::SetForegroundWindow(hwndOf(window));
}

int Win32WindowSystem::runMessageLoop() {
    MSG message{};
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return message.message == WM_QUIT ? int(message.wParam) : 0;
}

void Win32WindowSystem::destroyWindow(WindowHandle window) { ::DestroyWindow(hwndOf(window)); }

void Win32WindowSystem::postQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

// PostMessage is safe from any thread; a window destroyed meanwhile never receives it.
void Win32WindowSystem::postWake(WindowHandle window) { ::PostMessageA(hwndOf(window), kWakeMessage, 0, 0); }

WindowProc Win32WindowSystem::setWindowProc(WindowHandle window, WindowProc proc) {
    HWND hwnd = hwndOf(window);
    procs_.replace(window, std::move(proc));
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32WindowSystem::subclassThunk)));
    return [previous](WindowHandle w, Msg message, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
        return ::CallWindowProcA(previous, hwndOf(w), UINT(message), wParam, lParam);
    };
}

void Win32WindowSystem::invalidate(WindowHandle window) { ::InvalidateRect(hwndOf(window), nullptr, FALSE); }

// One unscaled copy: the core has already stretched with its own area average.
void Win32WindowSystem::putBackPresented(HDC dc) const {
    if (!presented_ || !*presented_ || !dc) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = presented_->width;
    info.bmiHeader.biHeight = -presented_->height;  // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 0, 0, DWORD(presented_->width), DWORD(presented_->height), 0, 0, 0,
                        UINT(presented_->height), presented_->buffer.data(), &info, DIB_RGB_COLORS);
}

void Win32WindowSystem::present(WindowHandle window, const Surface& surface) {
    presented_ = &surface;
    HDC dc = ::GetDC(hwndOf(window));
    putBackPresented(dc);
    drawNote(dc);
    ::ReleaseDC(hwndOf(window), dc);
}

// A dark box with white text over the frame, its font sized for the desktop's scale; the photo's
// pixels outside the box stay as presented.
void Win32WindowSystem::drawNote(HDC dc) const {
    if (note_.empty() || !dc || !mainWindow_) return;
    RECT client{};
    ::GetClientRect(mainWindow_, &client);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    const int fontHeight = ::MulDiv(12, dpi > 0 ? dpi : 96, 72);
    HFONT font = ::CreateFontA(-fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Segoe UI");
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    std::string text = note_.firstLine;
    if (!note_.secondLine.empty()) text += (text.empty() ? "" : "\n") + note_.secondLine;
    RECT measured{0, 0, client.right, 0};
    ::DrawTextA(dc, text.c_str(), int(text.size()), &measured, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
    const int pad = fontHeight / 2;
    const bool bar = note_.progress >= 0;
    const int width = std::min<int>(measured.right + 2 * pad, client.right);
    const int height = measured.bottom + 2 * pad + (bar ? 2 * pad : 0);
    const int left = (client.right - width) / 2;
    const int top = note_.place == NotePlace::Centre ? (client.bottom - height) / 2 : client.bottom - height - 3 * pad;
    RECT box{left, top, left + width, top + height};
    HBRUSH dark = ::CreateSolidBrush(RGB(24, 24, 24));
    ::FillRect(dc, &box, dark);
    ::DeleteObject(dark);
    RECT textBox{left + pad, top + pad, left + width - pad, top + pad + measured.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::DrawTextA(dc, text.c_str(), int(text.size()), &textBox, DT_CENTER | DT_NOPREFIX);
    if (bar) {
        const float fraction = note_.progress > 1 ? 1.0f : note_.progress;
        RECT filled{left + pad, textBox.bottom + pad / 2, left + pad + int((width - 2 * pad) * fraction), textBox.bottom + pad};
        HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
        ::FillRect(dc, &filled, white);
        ::DeleteObject(white);
    }
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
}

void Win32WindowSystem::showNote(WindowHandle window, const FrameNote& note) {
    note_ = note;
    // The whole window again: the frame where the last note stood, and the new one over it.
    ::InvalidateRect(hwndOf(window), nullptr, FALSE);
}

void Win32WindowSystem::setTimer(WindowHandle window, int id, int milliseconds) {
    ::SetTimer(hwndOf(window), UINT_PTR(id), UINT(milliseconds), nullptr);
}

void Win32WindowSystem::killTimer(WindowHandle window, int id) { ::KillTimer(hwndOf(window), UINT_PTR(id)); }

// The message font of the monitor's scale: the system's own font for controls is made for one
// scale only, and its labels would not fit buttons sized for another.
HFONT Win32WindowSystem::stripFont(HWND window) {
    const UINT dpi = ::GetDpiForWindow(window);
    if (font_ && fontDpi_ == dpi) return font_;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (dpi == 0 || !::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return font_;
    }
    HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    if (!font) return font_;
    // Controls still showing the old font are gone: the strip is made anew at each change.
    if (font_) ::DeleteObject(font_);
    font_ = font;
    fontDpi_ = dpi;
    return font_;
}

WindowHandle Win32WindowSystem::createStatic(WindowHandle parent, int x, int y, int width, int height, int id) {
    HWND control = ::CreateWindowExA(0, "STATIC", nullptr, WS_CHILD | WS_VISIBLE, x, y, width, height, hwndOf(parent),
                                     reinterpret_cast<HMENU>(std::intptr_t(id)), instance_, nullptr);
    if (control) ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(stripFont(control)), FALSE);
    return handleOf(control);
}

WindowHandle Win32WindowSystem::createButton(WindowHandle parent, std::string_view label, int x, int y, int width,
                                             int height, int id) {
    std::string text(label);
    HWND control = ::CreateWindowExA(0, "BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE, x, y, width, height,
                                     hwndOf(parent), reinterpret_cast<HMENU>(std::intptr_t(id)), instance_, nullptr);
    if (control) ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(stripFont(control)), FALSE);
    return handleOf(control);
}

void Win32WindowSystem::setWindowText(WindowHandle window, std::string_view text) {
    ::SetWindowTextA(hwndOf(window), std::string(text).c_str());
}

void Win32WindowSystem::setFocus(WindowHandle window) { ::SetFocus(hwndOf(window)); }

bool Win32WindowSystem::isCtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool Win32WindowSystem::isShiftHeld() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// The scale of the monitor that shows the window (the program is aware of each monitor's, so
// nothing is stretched behind its back): 96 dots an inch is 1.
double Win32WindowSystem::scaleFactor(WindowHandle window) {
    const UINT dpi = ::GetDpiForWindow(hwndOf(window));
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

std::vector<std::uint8_t> Win32WindowSystem::screenIccProfile(WindowHandle window) {
    return readMonitorIccProfile(hwndOf(window));
}

void Win32WindowSystem::pause(int milliseconds) { ::Sleep(DWORD(milliseconds)); }

}  // namespace glimmora::win32
