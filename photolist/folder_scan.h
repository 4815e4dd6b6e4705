#pragma once
// Which photo the user asked for, the folder it lies in, and the list of that folder's JPEG and
// bitmap names.
#include <string_view>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// Splits startPath (from the command line) into the folder, made current, and startFileName.
void startFromCommandLine(ViewerState& state);
// Asks for a photo in the open-file dialog, starting in the last folder viewed. True when one was
// chosen (its folder is then current); false when the dialog was cancelled or failed.
bool startFromDialog(ViewerState& state, WindowSystem& ws, WindowHandle owner);
// Makes the folder of the full path in startPath current and sets currentFolder and startFileName.
void enterPhotoFolder(ViewerState& state);
// Rebuilds the list from the current directory: "*.jpg" names, then "*.bmp" names, 2000 at most.
void scanFolder(ViewerState& state, WindowSystem& ws, WindowHandle owner);
// Appends one found name; it becomes current when it is the start photo.
void addPhotoName(ViewerState& state, std::string_view name);
// Esc: shows a photo chosen anew in the dialog, or ends the program.
void reopenPhoto(ViewerState& state, WindowSystem& ws, WindowHandle window);

}  // namespace glimmora
