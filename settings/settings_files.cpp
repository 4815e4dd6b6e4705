#include "settings/settings_files.h"

#include <array>

namespace glimmora {
namespace {

// A settings file's path in the install folder; empty when there is none or it does not fit.
std::string settingsFile(const Settings& s, const char* name) {
    std::array<char, os::kPathBytes> path{};
    if (s.installDir.empty() || !os::joinPath(path, s.installDir, name) || !os::fitsPath(path.data())) return {};
    return path.data();
}

// Replaces one settings file; a failure is told on standard error, naming the file.
bool writeSettingsFile(const Settings& s, const std::string& path, const char* name, const void* bytes,
                       std::size_t size) {
    if (!path.empty() && os::replaceFile(path.c_str(), bytes, size)) return true;
    const std::string where = path.empty() ? s.installDir + os::pathSeparator + name : path;
    os::printErrorLine("glimmora: cannot save the settings: " + where + " could not be written");
    return false;
}

}  // namespace

bool readInstallDir(Settings& s) {
    std::string folder = installFolder();
    if (folder.empty() || !os::fitsPath(folder)) return false;
    s.installDir = std::move(folder);
    s.exifSettingsPath = settingsFile(s, kExifSettingsName);
    return loadExifSettings(s);
}

bool loadExifSettings(Settings& s) {
    if (s.exifSettingsPath.empty()) return false;
    os::File file = os::openForReading(s.exifSettingsPath.c_str());
    if (!file || os::fileSize(file) <= 0) return false;
    // A shorter file fills only its own length; the rest of the record stays 0.
    os::readBytes(file, s.record.data(), s.record.size());
    for (int i = 0; i < kCaptionFieldCount; ++i) s.captionFields.flag(i) = s.record[std::size_t(i)];
    return true;
}

bool fillScreenChosen(const Settings& s) { return s.record[kFillScreenByte] != 0; }

bool anyCaptionFieldChosen(const Settings& s) {
    for (int i = 0; i < kCaptionFieldCount; ++i) {
        if (s.captionFields.flag(i) != 0) return true;
    }
    return false;
}

void loadLastFolder(Settings& s) {
    // Without an install folder this is the file at the root, as an empty folder joins.
    std::array<char, os::kPathBytes> path{};
    if (!os::joinPath(path, s.installDir, kLastFolderName)) return;
    os::File file = os::openForReading(path.data());
    if (!file) return;
    const std::int64_t size = os::fileSize(file);
    if (size < 0 || size > kLastFolderFileLimit) return;
    s.lastFolder.assign(std::size_t(size), '\0');
    s.lastFolder.resize(os::readBytes(file, s.lastFolder.data(), s.lastFolder.size()));
    // Bytes that fit the buffer may still be more characters than a path holds.
    if (!os::fitsPath(s.lastFolder)) s.lastFolder.clear();
}

bool saveSettings(Settings& s, const std::string& folder, bool fillScreen) {
    // Each file is replaced whole, never rewritten in place: a crash during the save leaves the
    // old settings or the new ones. Should the install folder have gone, nothing is written.
    const bool folderSaved =
        writeSettingsFile(s, settingsFile(s, kLastFolderName), kLastFolderName, folder.data(), folder.size());
    for (int i = 0; i < kCaptionFieldCount; ++i) s.record[std::size_t(i)] = s.captionFields.flag(i);
    // The byte read stays while the mode it stands for holds, whatever nonzero value it was.
    std::uint8_t& fill = s.record[kFillScreenByte];
    if ((fill != 0) != fillScreen) fill = fillScreen ? 1 : 0;
    const bool flagsSaved =
        writeSettingsFile(s, s.exifSettingsPath, kExifSettingsName, s.record.data(), s.record.size());
    return folderSaved && flagsSaved;
}

}  // namespace glimmora
