#include "controls/keys.h"

#include "photolist/folder_scan.h"
#include "photolist/navigation.h"

namespace glimmora {
namespace {

void arrowKey(ViewerState& s, WindowSystem& ws, std::uint32_t key) {
    if (s.fillScreen && ws.isCtrlHeld()) {
        panPhoto(s, ws, key);
        return;
    }
    if (key == VK_LEFT || key == VK_UP) previousPhoto(s, ws);
    else nextPhoto(s, ws);
}

}  // namespace

// Ctrl and Shift add nothing to the keys other than the arrows; Alt combinations never get here.
void handleKeyDown(ViewerState& s, WindowSystem& ws, std::uint32_t virtualKey) {
    switch (virtualKey) {
    case VK_BACK:
    case VK_PRIOR:
        previousPhoto(s, ws);
        break;
    case VK_RETURN:
    case VK_SPACE:
    case VK_NEXT:
        nextPhoto(s, ws);
        break;
    case VK_ESCAPE:
        reopenPhoto(s, ws, s.mainWindow);
        break;
    case VK_END:
        lastPhoto(s, ws);
        break;
    case VK_HOME:
        firstPhoto(s, ws);
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        arrowKey(s, ws, virtualKey);
        break;
    case VK_DELETE:
        deleteCurrentPhoto(s, ws);
        break;
    case VK_F1:
        showHelp(s, ws);
        break;
    default:
        break;
    }
}

void handleChar(ViewerState& s, WindowSystem& ws, std::uint32_t character) {
    if (character == '/' || character == '?') showHelp(s, ws);
}

}  // namespace glimmora
