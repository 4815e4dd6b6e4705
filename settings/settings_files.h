#pragma once
// The install folder and the two settings files in it: "Exif.dta" (the twelve caption choices and
// Fill Screen, 13 bytes) and "Glimmora.ini" (the last folder viewed, bare bytes).
#include <string>

#include "base/os.h"
#include "base/settings_state.h"

namespace glimmora {

// The longest "Glimmora.ini" that is read: the bytes of the longest folder path.
inline constexpr int kLastFolderFileLimit = os::kPathBytes - 1;

// The settings folder: $GLIMMORA_INSTALL_DIR (a relative one taken from the start directory),
// else the platform's own place, made when missing; empty when none can be had or made.
std::string installFolder();

// Fills installDir; when it is known, builds exifSettingsPath and loads the caption choices. True
// when "Exif.dta" was read.
bool readInstallDir(Settings& settings);
// Reads "Exif.dta" into the record and the twelve caption flags.
bool loadExifSettings(Settings& settings);
// The Fill Screen mode the record holds, and whether it chooses any caption field (the one-time
// hint about the strip is then left out).
bool fillScreenChosen(const Settings& settings);
bool anyCaptionFieldChosen(const Settings& settings);
// Reads "Glimmora.ini" into lastFolder.
void loadLastFolder(Settings& settings);
// Writes both files into the install folder: `folder` as the last folder viewed, the caption
// flags and the Fill Screen mode.
void saveSettings(Settings& settings, const std::string& folder, bool fillScreen);

}  // namespace glimmora
