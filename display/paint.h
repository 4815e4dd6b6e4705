#pragma once
// Frame painting: recomposing and copying repaints of the main window.
#include <array>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

inline constexpr const char* kMenuHintText = "Move the mouse pointer near the top of the photo to show the Menu.";
inline constexpr const char* kMenuHintTitle = "Glimmora";

// Every paint of the main window: a reload and a new frame when reloadPending is set, then the
// frame (or the full-size photo) on the window, then the one-time hint.
void paintMainWindow(ViewerState& state, WindowSystem& ws);

// The border rectangles a composition fills, in order: left and right when destLeft is not 0,
// then top and bottom when destTop is not 0.
struct BorderFills {
    std::array<Rect, 4> rects{};
    int count = 0;
};
BorderFills borderFills(const ViewerState& state);

// Shows the frame (or the photo at 100% during the full-size view) and sets the strip's text
// while the strip is shown.
void presentFrame(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
