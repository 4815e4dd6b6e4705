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
    KeyDown = 0x0100,
    Char = 0x0102,
    SysKeyDown = 0x0104,
    InitDialog = 0x0110,
    Command = 0x0111,
    MouseMove = 0x0200,
    LButtonDown = 0x0201,
    LButtonUp = 0x0202,
    RButtonDown = 0x0204,
};

// Virtual-key codes of the keys the viewer binds.
enum VirtualKey : std::uint32_t {
    VK_BACK = 0x08,
    VK_RETURN = 0x0D,
    VK_CONTROL = 0x11,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F4 = 0x73,
};

inline constexpr std::intptr_t makeLParam(unsigned low, unsigned high) {
    return static_cast<std::intptr_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
inline constexpr unsigned loWord(std::intptr_t value) { return static_cast<unsigned>(value) & 0xFFFFu; }
inline constexpr unsigned hiWord(std::intptr_t value) { return (static_cast<unsigned>(value) >> 16) & 0xFFFFu; }

// A window procedure: the window, the message and its two parameters; returns the message's result.
using WindowProc = std::function<std::intptr_t(WindowHandle, Msg, std::uintptr_t, std::intptr_t)>;

}  // namespace glimmora
