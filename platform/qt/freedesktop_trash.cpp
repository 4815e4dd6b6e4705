#include "platform/qt/freedesktop_trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "base/os.h"

namespace glimmora::qt {
namespace {

// Names tried in the trash before the move gives up: "a.jpg", then "a.2.jpg" to "a.1000.jpg". Each
// taken name costs one failed open, so even the last try answers within milliseconds.
constexpr int kNameAttempts = 1000;

// The folder holding an absolute path ("/" for the root and what lies directly below it).
std::string parentOf(const std::string& path) { return std::string(os::folderOf(path)); }

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}


std::string homeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return joined(data, "Trash");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return joined(home, ".local/share/Trash");
    return {};
}

// The device of `path`, or of its nearest existing folder upward while it does not exist yet (or
// cannot, below a file): the home trash's device even when the trash cannot be made.
bool deviceOf(std::string path, dev_t& device) {
    for (;;) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            device = info.st_dev;
            return true;
        }
        if ((errno != ENOENT && errno != ENOTDIR) || path == "/") return false;
        path = parentOf(path);
    }
}


// A trash folder at a mount's top: made when missing; it must be a real folder (not a link) of
// this user's.
bool ownFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// The top of the mount holding `folder`: the highest folder upward on the same device.
std::string mountTop(std::string folder, dev_t device) {
    while (folder != "/") {
        const std::string up = parentOf(folder);
        struct stat info {};
        if (::stat(up.c_str(), &info) != 0 || info.st_dev != device) break;
        folder = up;
    }
    return folder;
}

std::string topTrash(const std::string& top) {
    const std::string uid = std::to_string(::getuid());
    const std::string shared = joined(top, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        const std::string mine = joined(shared, uid);
        if (ownFolder(mine)) return mine;
    }
    const std::string own = joined(top, ".Trash-" + uid);
    return ownFolder(own) ? own : std::string();
}

// The n-th name tried for `name`: the name itself, then a number before its extension.
std::string candidate(const std::string& name, int attempt) {
    if (attempt == 0) return name;
    const std::size_t dot = name.rfind('.');
    const std::size_t cut = (dot == std::string::npos || dot == 0) ? name.size() : dot;
    return name.substr(0, cut) + "." + std::to_string(attempt + 1) + name.substr(cut);
}

// The path as the info file stores it: every byte outside the letters, digits and the characters
// a URI path allows as they are written as %XX, so that any name's bytes come back exactly.
std::string escaped(const std::string& path) {
    static const char kKept[] = "-._~!$&'()*+,;=:@/";
    std::string out;
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            (c != 0 && std::strchr(kKept, c))) {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string infoText(const std::string& storedPath) {
    char date[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (::localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + escaped(storedPath) + "\nDeletionDate=" + date + "\n";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The path an info file stores, its %XX escapes undone; false for an escape that is not one.
bool unescaped(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) return false;
        out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    return true;
}

// The Path= of an info file's [Trash Info] group; false when the file is not one.
bool storedPathOf(const std::string& info, std::string& stored) {
    // An info file is a few lines; a larger one is not this program's.
    constexpr std::size_t kMostInfo = 64 * 1024;
    os::File file(::open(info.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file) return false;
    std::string text(kMostInfo, '\0');
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = ::read(int(file.fd()), text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        length += std::size_t(got);
        if (length == text.size()) return false;
    }
    text.resize(length);
    bool inGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line[0] == '[') inGroup = line == "[Trash Info]";
        else if (inGroup && line.substr(0, 5) == "Path=") return unescaped(line.substr(5), stored);
        start = end + 1;
    }
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

TrashMove moveToFreedesktopTrash(const char* path, std::string* trashedAs) {
    const std::string file = path ? path : "";
    struct stat before {};
    if (file.size() < 2 || file[0] != '/' || file.back() == '/' || ::lstat(file.c_str(), &before) != 0)
        return TrashMove::Failed;
    const std::string folder = parentOf(file);
    const std::string name(os::nameOf(file));

    // The home trash for a file of its device; the trash at the top of the file's own mount
    // otherwise. Whichever it is, it is not looked for elsewhere.
    const std::string home = homeTrash();
    dev_t homeDevice {};
    std::string trash;
    std::string storedPath = file;
    if (!home.empty() && deviceOf(home, homeDevice) && homeDevice == before.st_dev) {
        // Missing folders are made for the owner only, as the freedesktop trash rules ask.
        if (os::makeDirectories(home)) trash = home;
    } else {
        const std::string top = mountTop(folder, before.st_dev);
        trash = topTrash(top);
        // A trash at a mount's top names its files relative to that top.
        if (top != "/") storedPath = file.substr(top.size() + 1);
        else storedPath = file.substr(1);
    }
    if (trash.empty()) return TrashMove::Failed;
    const std::string files = joined(trash, "files");
    const std::string infos = joined(trash, "info");
    if (!os::makeDirectories(files) || !os::makeDirectories(infos)) return TrashMove::Failed;

    const std::string text = infoText(storedPath);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string trashedName = candidate(name, attempt);
        const std::string info = joined(infos, trashedName + ".trashinfo");
        const std::string target = joined(files, trashedName);
        // The info file claims the name (O_EXCL: two movers never get the same one); only a
        // taken name is tried again, any other failure ends the move.
        os::File infoFile(::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!infoFile) {
            if (errno == EEXIST) continue;
            return TrashMove::Failed;
        }
        struct stat taken {};
        const bool targetFree = ::lstat(target.c_str(), &taken) != 0 && errno == ENOENT;
        const bool targetTaken = !targetFree && ::lstat(target.c_str(), &taken) == 0;
        const bool written = targetFree && os::writeBytes(infoFile, text.data(), text.size());
        const bool closed = infoFile.close();
        if (!targetFree || !written || !closed || ::rename(file.c_str(), target.c_str()) != 0) {
            ::unlink(info.c_str());
            if (targetTaken) continue;  // a file without its info file holds the name
            return TrashMove::Failed;
        }
        // What the rename did, as the disk now tells it: the file in the trash with its info, and
        // no longer in its folder (a file of that name made meanwhile by another is not it).
        struct stat inTrash {}, atHome {}, infoStat {};
        const bool arrived = ::lstat(target.c_str(), &inTrash) == 0 && sameFile(inTrash, before) &&
                             ::lstat(info.c_str(), &infoStat) == 0 && S_ISREG(infoStat.st_mode);
        const bool left = ::lstat(file.c_str(), &atHome) != 0 || !sameFile(atHome, before);
        if (!arrived || !left) return TrashMove::Failed;
        if (trashedAs) *trashedAs = target;
        return TrashMove::Moved;
    }
    return TrashMove::Failed;
}

TrashRestore restoreFromFreedesktopTrash(const char* path, const std::string& trashedAs) {
    const std::string file = path ? path : "";
    if (file.size() < 2 || file[0] != '/' || trashedAs.empty() || trashedAs[0] != '/') return TrashRestore::Failed;
    // files/NAME beside info/NAME.trashinfo in the one trash folder.
    const std::string files = parentOf(trashedAs);
    if (os::nameOf(files) != "files") return TrashRestore::Failed;
    const std::string trash = parentOf(files);
    const std::string info = joined(joined(trash, "info"), std::string(os::nameOf(trashedAs)) + ".trashinfo");

    // The record must name this path: absolute in the home trash, relative to the mount's top in
    // a trash there (whose top is above the trash folder, so the path ends with the stored one).
    std::string stored;
    if (!storedPathOf(info, stored) || stored.empty()) return TrashRestore::Failed;
    const bool named = stored[0] == '/' ? stored == file
                                        : file.size() > stored.size() + 1 &&
                                              file.compare(file.size() - stored.size(), stored.size(), stored) == 0 &&
                                              file[file.size() - stored.size() - 1] == '/';
    struct stat inTrash {};
    if (!named || ::lstat(trashedAs.c_str(), &inTrash) != 0) return TrashRestore::Failed;

    // Never over another file: the kernel refuses a taken name in the same step as the move.
    if (::renameat2(AT_FDCWD, trashedAs.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return TrashRestore::NameTaken;
        // A file system without that kind of rename: a new link fails on a taken name just the same.
        if (errno != EINVAL && errno != ENOSYS) return TrashRestore::Failed;
        if (::link(trashedAs.c_str(), file.c_str()) != 0) return errno == EEXIST ? TrashRestore::NameTaken : TrashRestore::Failed;
        if (::unlink(trashedAs.c_str()) != 0) {
            ::unlink(file.c_str());
            return TrashRestore::Failed;
        }
    }
    ::unlink(info.c_str());
    return TrashRestore::Restored;
}

}  // namespace glimmora::qt
