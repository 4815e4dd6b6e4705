#include "settings/settings_files.h"

#include <cstring>
#include <string>

#include "base/os.h"

namespace glimmora {
namespace {

constexpr const char* kExifSettingsName = "Exif.dta";
constexpr const char* kLastFolderName = "Glimmora.ini";

}  // namespace

void readInstallDir(ViewerState& s) {
    std::string folder = os::settingsFolder();
    if (folder.empty() || folder.size() + 1 > s.installDir.size()) return;
    std::memcpy(s.installDir.data(), folder.c_str(), folder.size() + 1);
    os::joinPath(s.exifSettingsPath, s.installDir.data(), kExifSettingsName);
    loadExifSettings(s);
}

void loadExifSettings(ViewerState& s) {
    if (s.exifSettingsPath[0] == '\0') return;
    os::File file = os::openForReading(s.exifSettingsPath.data());
    if (!file || os::fileSize(file) <= 0) return;
    os::readBytes(file, s.settingsRecord.data(), s.settingsRecord.size());
    for (int i = 0; i < kCaptionFieldCount; ++i) s.captionFields.flag(i) = s.settingsRecord[i];
    s.fillScreen = s.settingsRecord[12];
    for (int i = 0; i < kCaptionFieldCount; ++i) {
        if (s.settingsRecord[i] != 0) s.showMenuHint = 0;
    }
}

void loadLastFolder(ViewerState& s) {
    os::joinPath(s.lastFolderFilePath, s.installDir.data(), kLastFolderName);
    if (s.lastFolderFilePath[0] == '\0') return;
    os::File file = os::openForReading(s.lastFolderFilePath.data());
    if (!file) return;
    std::int64_t size = os::fileSize(file);
    if (size < 0 || size > kLastFolderFileLimit) return;
    std::size_t got = os::readBytes(file, s.currentFolder.data(), std::size_t(size));
    s.currentFolder[got] = '\0';
    os::setCurrentDirectory(s.currentFolder.data());
}

void saveSettings(ViewerState& s) {
    os::setCurrentDirectory(s.installDir.data());
    // Addressed by its full path: should the install folder have gone, the file is not written
    // rather than dropped into the folder being viewed, over a file of the user's of that name.
    // Each file is replaced whole, never rewritten in place: a crash during the save leaves the
    // old settings or the new ones.
    PathBuffer lastFolderFile{};
    os::joinPath(lastFolderFile, s.installDir.data(), kLastFolderName);
    if (lastFolderFile[0])
        os::replaceFile(lastFolderFile.data(), s.currentFolder.data(), std::strlen(s.currentFolder.data()));
    for (int i = 0; i < kCaptionFieldCount; ++i) s.settingsRecord[i] = static_cast<std::uint8_t>(s.captionFields.flag(i));
    s.settingsRecord[12] = static_cast<std::uint8_t>(s.fillScreen);
    if (s.exifSettingsPath[0]) os::replaceFile(s.exifSettingsPath.data(), s.settingsRecord.data(), s.settingsRecord.size());
}

}  // namespace glimmora
