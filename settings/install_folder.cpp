// Which folder holds the settings: the one the environment names, else the user's own, which
// takes over the settings an earlier version kept in the install folder.
#include <array>
#include <cstdlib>

#include "settings/settings_files.h"

namespace glimmora {
namespace {

// A settings file's bytes are small: a longer file is not one, and is not copied.
constexpr std::int64_t kSettingsFileLimit = kLastFolderFileLimit;

bool holdsFile(const std::string& folder, const char* name) {
    std::array<char, os::kPathBytes> path{};
    return os::joinPath(path, folder, name) && static_cast<bool>(os::openForReading(path.data()));
}

// Copies `name` from `from` into `to`, whole; false when it was there and could not be copied.
bool copySettingsFile(const std::string& from, const std::string& to, const char* name) {
    std::array<char, os::kPathBytes> source{}, target{};
    if (!os::joinPath(source, from, name) || !os::joinPath(target, to, name)) return false;
    os::File file = os::openForReading(source.data());
    if (!file) return true;  // nothing to take
    const std::int64_t size = os::fileSize(file);
    if (size < 0 || size > kSettingsFileLimit) return false;
    std::string bytes(std::size_t(size), '\0');
    if (os::readBytes(file, bytes.data(), bytes.size()) != bytes.size()) return false;
    return os::replaceFile(target.data(), bytes.data(), bytes.size());
}

}  // namespace

bool takeOverSettings(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || from == to) return false;
    if (holdsFile(to, kExifSettingsName) || holdsFile(to, kLastFolderName)) return false;
    if (!holdsFile(from, kExifSettingsName) && !holdsFile(from, kLastFolderName)) return false;
    bool copied = true;
    for (const char* name : {kExifSettingsName, kLastFolderName}) {
        if (!copySettingsFile(from, to, name)) {
            copied = false;
            os::printErrorLine(std::string("glimmora: cannot take ") + name + " over from " + from + " into " + to);
        }
    }
    return copied;
}

std::string installFolder() {
    const char* named = std::getenv("GLIMMORA_INSTALL_DIR");
    if (named && *named) {
        const std::string folder = os::absoluteFrom(os::currentDirectory(), named);
        return !folder.empty() && os::makeDirectories(folder) ? folder : std::string();
    }
    const std::string folder = os::platformSettingsFolder();
    if (folder.empty() || !os::makeDirectories(folder)) return {};
    takeOverSettings(os::installedFolder(), folder);
    return folder;
}

}  // namespace glimmora
