#pragma once
// The install folder and the two settings files in it: "Exif.dta" (the twelve caption choices and
// Fill Screen, 13 bytes) and "Glimmora.ini" (the last folder viewed, bare bytes).
#include "base/viewer_state.h"

namespace glimmora {

// The longest "Glimmora.ini" that is read: a folder path that leaves room for its terminator.
inline constexpr int kLastFolderFileLimit = kPathSize - 1;

// Fills installDir; when it is known, builds exifSettingsPath and loads the caption choices.
void readInstallDir(ViewerState& state);
// Reads "Exif.dta" into the twelve caption flags and fillScreen; may clear showMenuHint.
void loadExifSettings(ViewerState& state);
// Reads "Glimmora.ini" into currentFolder and makes that folder current.
void loadLastFolder(ViewerState& state);
// Writes both files into the install folder.
void saveSettings(ViewerState& state);

}  // namespace glimmora
