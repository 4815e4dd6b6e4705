// Replacing a file whole on POSIX systems (os.h's replaceFile): a new file beside the old one,
// flushed to disk and renamed over it.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "base/os.h"

namespace glimmora::os {

namespace {

// The folder part of a path ("." for a bare name).
std::string folderPart(std::string_view path) {
    const std::string_view folder = folderOf(path);
    return folder.empty() ? std::string(".") : std::string(folder);
}

// The file a path finally names: symbolic links followed, each relative target taken from its
// link's folder. Empty for a loop or a link that cannot be read.
std::string finalTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) return {};
        std::string next(target, std::size_t(n));
        path = next[0] == '/' ? next : folderPart(path) + "/" + next;
    }
    return {};
}

// A new file beside `target`, opened for writing; its name goes to `name`. The name is new each
// time (O_EXCL), so that two savers never write into one file.
File createBeside(const std::string& target, std::string& name) {
    const PathSplit split = splitPath(target);
    const std::string folder = target.substr(0, split.nameStart);  // with its separator
    const std::string base = target.substr(split.nameStart);
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%ld%d", long(::getpid()), long(now.tv_nsec), attempt);
        name = folder + "." + base + suffix;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) return File(fd);
        if (errno != EEXIST) break;
    }
    name.clear();
    return File();
}

// The process id in `name` when it is a temporary that createBeside made for the file `base`:
// "." BASE "." PID "." and the time's digits, written as createBeside writes them.
std::optional<pid_t> temporaryOwner(std::string_view name, std::string_view base) {
    if (name.size() < base.size() + 2 || name[0] != '.' || name.substr(1, base.size()) != base ||
        name[base.size() + 1] != '.') {
        return std::nullopt;
    }
    name.remove_prefix(base.size() + 2);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view pid = name.substr(0, dot);
    const std::string_view time = name.substr(dot + 1);
    const auto allDigits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    // A pid as %ld writes one: no sign, no leading zero, never 0 (kill would take 0 for the
    // process group). The time: nanoseconds and the attempt's number.
    if (pid.empty() || pid.size() > 9 || pid[0] == '0' || !allDigits(pid)) return std::nullopt;
    if (time.size() < 2 || time.size() > 11 || !allDigits(time)) return std::nullopt;
    long number = 0;
    std::from_chars(pid.data(), pid.data() + pid.size(), number);
    return pid_t(number);
}

// Removes the temporaries of `target` that earlier runs left beside it when they were killed in
// the middle of a save: regular files of this user, named as createBeside names them, whose
// process is gone. A process still there keeps its file, and so does one whose pid another
// process has taken since (a file left for the next save). Nothing else is touched: other names,
// folders, links, other users' files.
void removeStaleTemporaries(const std::string& target) {
    const PathSplit split = splitPath(target);
    const std::string_view base = std::string_view(target).substr(split.nameStart);
    const int folder = ::open(folderPart(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    DIR* dir = ::fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<pid_t> pid = temporaryOwner(entry->d_name, base);
        if (!pid || ::kill(*pid, 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);  // closes `folder` too
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool replaceFile(const char* path, const void* bytes, std::size_t size) {
    const std::string target = finalTarget(path);
    if (target.empty()) return false;
    struct stat old {};
    const bool existed = ::lstat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return false;
    if (!existed && errno != ENOENT) return false;

    removeStaleTemporaries(target);
    std::string temporary;
    File file = createBeside(target, temporary);
    if (!file) return false;
    bool written = writeBytes(file, bytes, size);
    // The new file keeps the old one's permissions; a new one gets the usual 0644 less the umask.
    if (written && existed) written = ::fchmod(file.fd(), old.st_mode & 07777) == 0;
    written = written && ::fsync(file.fd()) == 0;
    file.close();
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    syncFolder(folderPart(target));
    return true;
}

}  // namespace glimmora::os
