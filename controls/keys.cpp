#include "controls/keys.h"

#include "photolist/folder_scan.h"

namespace glimmora {

const char* const helpText = "";

// Only Esc is bound until the controls arrive.
void handleKeyDown(ViewerState& s, WindowSystem& ws, std::uint32_t virtualKey) {
    if (virtualKey == VK_ESCAPE) reopenPhoto(s, ws, s.mainWindow);
}
void handleChar(ViewerState&, WindowSystem&, std::uint32_t) {}
void showHelp(ViewerState&, WindowSystem&) {}

}  // namespace glimmora
