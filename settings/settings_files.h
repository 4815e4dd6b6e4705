#pragma once
// The install folder and the two settings files in it: "Exif.dta" (the twelve caption choices and
// Fill Screen, 13 bytes) and "Glimmora.ini" (the last folder viewed, bare bytes).
#include <string>

#include "base/os.h"
#include "base/settings_state.h"

namespace glimmora {

inline constexpr const char* kExifSettingsName = "Exif.dta";
inline constexpr const char* kLastFolderName = "Glimmora.ini";

// The longest "Glimmora.ini" that is read: the bytes of the longest folder path.
inline constexpr int kLastFolderFileLimit = os::kPathBytes - 1;

// The settings folder: $GLIMMORA_INSTALL_DIR (a relative one taken from the start directory),
// else the platform's own place for the user (os::platformSettingsFolder), made when missing;
// empty when none can be had or made. The user's own folder takes over the settings of the folder
// the program was installed into (os::installedFolder), as takeOverSettings does.
std::string installFolder();

// Copies "Exif.dta" and "Glimmora.ini" from `from` into `to` when `to` holds neither yet and `from`
// holds either: settings kept where the program was installed are taken over once, and later
// runs keep their own. True when something was copied, and all of it; a file that could not be
// copied is reported on standard error.
bool takeOverSettings(const std::string& from, const std::string& to);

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
// flags and the Fill Screen mode. False when either could not be written; each such file is
// reported on standard error, so that a user who finds the settings lost can learn why.
bool saveSettings(Settings& settings, const std::string& folder, bool fillScreen);

}  // namespace glimmora
