// The caption field dialog "EXIF" as template data.
#include "resources/dialog_template.h"

#include <array>

namespace glimmora {

namespace {

constexpr std::uint32_t kItem = kWsChild | kWsVisible | kWsTabStop;
constexpr std::uint32_t kBox = kItem | kBsAutoCheckBox;

// "EXIF": the caption field dialog. Box 1000 + i stands for caption field i.
constexpr std::array<DialogItemTemplate, 14> kExifItems{{
    {1, "BUTTON", kItem | kBsDefPushButton, "OK", 5, 190, 40, 14},
    {2, "BUTTON", kItem | kBsPushButton, "Cancel", 60, 190, 40, 14},
    {1000, "BUTTON", kBox, "Camera", 5, 10, 40, 10},
    {1001, "BUTTON", kBox, "Date/Time", 5, 25, 50, 10},
    {1002, "BUTTON", kBox, "f-stop", 5, 41, 33, 10},
    {1003, "BUTTON", kBox, "Speed", 5, 55, 37, 10},
    {1004, "BUTTON", kBox, "ISO", 5, 70, 28, 10},
    {1005, "BUTTON", kBox, "Focal Length", 5, 85, 57, 10},
    {1006, "BUTTON", kBox, "Flash", 5, 100, 33, 10},
    {1007, "BUTTON", kBox, "Exposure Program", 5, 115, 73, 10},
    {1008, "BUTTON", kBox, "Size of Photo", 5, 130, 58, 10},
    {1009, "BUTTON", kBox, "Metering Mode", 5, 145, 63, 10},
    {1010, "BUTTON", kBox, "Exposure Mode", 5, 161, 65, 10},
    {1011, "BUTTON", kBox, "White Balance", 5, 175, 63, 10},
}};

constexpr DialogTemplate kExif{
    "EXIF",
    kWsPopup | kWsCaption | kWsSysMenu | kDsCenter | kDsModalFrame | kDsSetFont,
    0,
    0, 0, 107, 211,
    "Show Exif Info",
    8,
    "MS Sans Serif",
    kExifItems,
};
static_assert((kWsPopup | kWsCaption | kWsSysMenu | kDsCenter | kDsModalFrame | kDsSetFont) == 0x80C808C0u);

}  // namespace

const DialogTemplate* findDialogTemplate(std::string_view name) {
    if (name == kExif.name) return &kExif;
    return nullptr;
}

}  // namespace glimmora
