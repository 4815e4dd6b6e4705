#pragma once
// Which photo the user asked for, the folder it lies in, and the list of that folder's JPEG and
// bitmap names. The folder is entered only in the list's own terms (PhotoList::folder): the
// process's current directory never changes.
#include <string>
#include <string_view>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// The message that refuses a photo path longer than the system takes, with the limit in the
// unit the system counts (characters on Windows, bytes on Linux).
std::string pathTooLongText();

// Splits startPath (from the command line) into the folder, which the list then views, and
// startFileName; startPath keeps the folder part.
void startFromCommandLine(ViewerState& state);
// Asks for a photo in the open-file dialog, starting in the last folder viewed. True when one was
// chosen (the list then views its folder); false when the dialog was cancelled or failed. A path
// too long to open is refused with pathTooLongText and the dialog asks again.
bool startFromDialog(ViewerState& state, WindowSystem& ws, WindowHandle owner);
// The list views the folder of the full path in startPath (a relative one taken from the folder
// viewed until now), and startFileName is its name. A folder that cannot be entered leaves the
// list viewing the folder it viewed.
void enterPhotoFolder(ViewerState& state);
// Rebuilds the list from its folder: "*.jpg" names, then "*.bmp" names, 2000 at most.
void scanFolder(ViewerState& state, WindowSystem& ws, WindowHandle owner);
// Appends one found name; it becomes current when it is the start photo.
void addPhotoName(ViewerState& state, std::string_view name);
// Esc: shows a photo chosen anew in the dialog, or ends the program.
void reopenPhoto(ViewerState& state, WindowSystem& ws, WindowHandle window);

}  // namespace glimmora
