#pragma once
// The messages the window system delivers to the viewer's window procedures, with the Win32
// numbers and packing that the viewer's logic is written against: sizes and pointer positions
// come as LOWORD/HIWORD halves of lParam, keys as virtual-key codes in wParam.
#include <cstdint>
#include <functional>

namespace glimmora {

using WindowHandle = std::uintptr_t;  // 0 is none

enum class Msg : std::uint32_t {
    Create = 0x0001,
    Destroy = 0x0002,
    Size = 0x0005,
    Paint = 0x000F,
    Close = 0x0010,
    // The display changed: its colour profile, its settings, or the screen that shows the window.
    DisplayChange = 0x007E,
    KeyDown = 0x0100,
    Char = 0x0102,
    SysKeyDown = 0x0104,
    InitDialog = 0x0110,
    Command = 0x0111,
    Timer = 0x0113,  // wParam: the timer's id (WindowSystem::setTimer)
    MouseMove = 0x0200,
    LButtonDown = 0x0201,
    LButtonUp = 0x0202,
    RButtonDown = 0x0204,
    MouseWheel = 0x020A,
    // The scale of the window's monitor changed, or the window went to a monitor of another scale;
    // the window already covers its monitor and has had its Size.
    DpiChanged = 0x02E0,
    // Posted by WindowSystem::postWake from any thread: work the window's thread waits for may
    // have ended (the number of Win32's first private message).
    Wake = 0x8001,
};

// Virtual-key codes of the keys the viewer binds (Key::Right), the numbers Win32 gives them. Names
// of the core's own, so that they stand beside <windows.h> and its VK_ macros.
namespace Key {
enum : std::uint32_t {
    Back = 0x08,
    Return = 0x0D,
    Control = 0x11,
    Escape = 0x1B,
    Space = 0x20,
    PageUp = 0x21,
    PageDown = 0x22,
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    Delete = 0x2E,
    // The digits and letters are their characters: '0' to '9', 'A' to 'Z' (capitals).
    Numpad0 = 0x60,
    NumpadAdd = 0x6B,
    NumpadSubtract = 0x6D,
    F1 = 0x70,
    F4 = 0x73,
    OemPlus = 0xBB,   // the key that has '+' on it ('=' and '+' on a US keyboard)
    OemMinus = 0xBD,  // the key that has '-' on it
};
}  // namespace Key

inline constexpr std::intptr_t makeLParam(unsigned low, unsigned high) {
    return static_cast<std::intptr_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
inline constexpr unsigned loWord(std::intptr_t value) { return static_cast<unsigned>(value) & 0xFFFFu; }
inline constexpr unsigned hiWord(std::intptr_t value) { return (static_cast<unsigned>(value) >> 16) & 0xFFFFu; }

// MouseWheel carries the wheel's turn in the high half of wParam, a signed number in which one
// notch of a plain wheel is kWheelNotch; positive away from the user, negative towards. A
// high-resolution wheel or a touchpad sends fractions of a notch. lParam holds the pointer.
inline constexpr int kWheelNotch = 120;
inline constexpr std::uintptr_t makeWheelWParam(int turn) {
    return static_cast<std::uintptr_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(turn))) << 16;
}
inline constexpr int wheelTurn(std::uintptr_t wParam) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((wParam >> 16) & 0xFFFFu));
}

// A window procedure: the window, the message and its two parameters; returns the message's result.
using WindowProc = std::function<std::intptr_t(WindowHandle, Msg, std::uintptr_t, std::intptr_t)>;

}  // namespace glimmora
