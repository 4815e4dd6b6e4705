#pragma once
// The dialog that chooses the caption's fields: twelve check boxes, OK and Cancel.
#include <cstdint>

#include "shell/viewer_state.h"
#include "shell/window_system.h"

namespace glimmora {

inline constexpr int kFirstCaptionFieldBox = 1000;

std::intptr_t captionFieldDialogProc(ViewerState& state, DialogControls& dialog, Msg message, std::uintptr_t wParam);

}  // namespace glimmora
