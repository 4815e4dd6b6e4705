#pragma once
// Moving through the photo list and sending the shown photo to the trash.
#include <span>
#include <string_view>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// Room for the longest folder, '/', the longest name and the two NULs that end the path list.
inline constexpr int kDeletePathSize = kPathSize + kNameSize + 1;

void resetScrollState(ViewerState& state);
void showPhoto(ViewerState& state, WindowSystem& ws);
void nextPhoto(ViewerState& state, WindowSystem& ws);
void previousPhoto(ViewerState& state, WindowSystem& ws);
void firstPhoto(ViewerState& state, WindowSystem& ws);
void lastPhoto(ViewerState& state, WindowSystem& ws);
void deleteCurrentPhoto(ViewerState& state, WindowSystem& ws);

// Writes folder, '/', name and two NULs into `deletePath`. False, with `deletePath` left as an
// empty list, when they do not all fit; nothing is ever cut short.
bool buildDeletePath(std::span<char> deletePath, std::string_view folder, std::string_view name);

}  // namespace glimmora
