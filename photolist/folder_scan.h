#pragma once
// Which photo the user asked for, the folder it lies in, and the list of that folder's photos.
// The folder is entered only in the list's own terms (PhotoList::folder): the process's current
// directory never changes.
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
// viewed until now), and startFileName is its name. A folder that cannot be entered is still the
// one viewed, as named: the scan finds no photo there and the photo asked for is said to be
// missing, never taken from another folder.
void enterPhotoFolder(ViewerState& state);
// Rebuilds the list from its folder, however many photos it holds: the names of the JPEG kinds
// (.jpg .jpeg .jpe .jfif), then of bitmaps (.bmp .dib), then of every other kind
// (photo_extensions.h), each group in NTFS name order, any letter case. The start photo becomes
// current: the listed name that is exactly startFileName (on a file system that ignores case, one
// that differs only in ASCII case when none is exact); a start name that is not listed is added
// where it sorts and becomes current all the same. An empty startFileName leaves currentIndex.
void scanFolder(ViewerState& state);
// Esc: shows a photo chosen anew in the dialog, or ends the program.
void reopenPhoto(ViewerState& state, WindowSystem& ws, WindowHandle window);

}  // namespace glimmora
