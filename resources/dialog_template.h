#pragma once
// Dialog templates as data: what a Win32 DIALOG resource holds, in dialog units. The window
// system layer builds a dialog from one, converting units with the dialog font's metrics.
#include <cstdint>
#include <span>
#include <string_view>

namespace glimmora {

// Window and button styles, with their Win32 values, as the template records them (named apart
// from the Win32 macros so that a Windows build can include both).
inline constexpr std::uint32_t kWsPopup = 0x80000000u;
inline constexpr std::uint32_t kWsChild = 0x40000000u;
inline constexpr std::uint32_t kWsVisible = 0x10000000u;
inline constexpr std::uint32_t kWsCaption = 0x00C00000u;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000u;
inline constexpr std::uint32_t kWsTabStop = 0x00010000u;
inline constexpr std::uint32_t kDsCenter = 0x0800u;
inline constexpr std::uint32_t kDsModalFrame = 0x0080u;
inline constexpr std::uint32_t kDsSetFont = 0x0040u;
inline constexpr std::uint32_t kBsPushButton = 0x0u;
inline constexpr std::uint32_t kBsDefPushButton = 0x1u;
inline constexpr std::uint32_t kBsAutoCheckBox = 0x3u;
inline constexpr std::uint32_t kBsTypeMask = 0xFu;

struct DialogItemTemplate {
    int id;
    std::string_view className;  // "BUTTON"
    std::uint32_t style;         // window style | button style
    std::string_view text;
    int x, y, width, height;     // dialog units
};

// Items stand in template order, which is also the tab order.
struct DialogTemplate {
    std::string_view name;
    std::uint32_t style;
    std::uint32_t extendedStyle;
    int x, y, width, height;  // dialog units; width and height are the client area's
    std::string_view caption;
    int fontPoints;
    std::string_view fontFace;
    std::span<const DialogItemTemplate> items;
};

// The template of that name, or null. The program's templates are data in resources/ (the caption
// field dialog "EXIF" in exif_dialog.cpp).
const DialogTemplate* findDialogTemplate(std::string_view name);

}  // namespace glimmora
