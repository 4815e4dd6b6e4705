#include "controls/keys.h"

#include "controls/key_table.h"
#include "photolist/navigation.h"

namespace glimmora {
namespace {

bool runBinding(ViewerState& s, WindowSystem& ws, KeyInput input, std::uint32_t key) {
    const KeyBinding* row = findKeyBinding(input, key, ws.isCtrlHeld(), ws.isShiftHeld());
    if (!row) return false;
    row->command(s, ws);
    return true;
}

}  // namespace

bool handleKeyDown(ViewerState& s, WindowSystem& ws, std::uint32_t virtualKey) {
    return runBinding(s, ws, KeyInput::KeyDown, virtualKey);
}

bool handleChar(ViewerState& s, WindowSystem& ws, std::uint32_t character) {
    return runBinding(s, ws, KeyInput::Char, character);
}

bool handleSysKeyDown(ViewerState& s, WindowSystem& ws, std::uint32_t virtualKey) {
    return runBinding(s, ws, KeyInput::SysKeyDown, virtualKey);
}

void handleMouseWheel(ViewerState& s, WindowSystem& ws, int turn) {
    int& turned = s.window.wheelTurned;
    if ((turn > 0 && turned < 0) || (turn < 0 && turned > 0)) turned = 0;
    turned += turn;
    for (; turned >= kWheelNotch; turned -= kWheelNotch) previousPhoto(s, ws);
    for (; turned <= -kWheelNotch; turned += kWheelNotch) nextPhoto(s, ws);
}

}  // namespace glimmora
