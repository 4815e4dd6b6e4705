#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/os.h"
#include "base/name_order.h"

namespace glimmora::os {

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

File openForReading(const char* path) {
    // Opened without blocking, so that a named pipe called "x.jpg" cannot stop the viewer before
    // it is told apart from a file; files then read in the ordinary blocking way.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return File();
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return File();
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return File(fd);
}

File createForWriting(const char* path) {
    return File(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

std::int64_t fileSize(const File& file) {
    struct stat info {};
    if (!file || ::fstat(file.fd(), &info) != 0) return -1;
    return info.st_size;
}

std::size_t readBytes(const File& file, void* into, std::size_t size) {
    auto* out = static_cast<char*>(into);
    std::size_t done = 0;
    while (file && done < size) {
        ssize_t n = ::read(file.fd(), out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return done;
}

std::size_t readBytesAt(const File& file, void* into, std::size_t size, std::uint64_t offset) {
    auto* out = static_cast<char*>(into);
    std::size_t done = 0;
    while (file && done < size) {
        ssize_t n = ::pread(file.fd(), out + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return done;
}

bool writeBytes(const File& file, const void* from, std::size_t size) {
    const auto* in = static_cast<const char*>(from);
    std::size_t done = 0;
    while (file && done < size) {
        ssize_t n = ::write(file.fd(), in + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return done == size;
}

namespace {

// The folder part of a path ("." for a bare name) and the name after it.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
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
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    return {};
}

// A new file beside `target`, opened for writing; its name goes to `name`. The name is new each
// time (O_EXCL), so that two savers never write into one file.
File createBeside(const std::string& target, std::string& name) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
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
    syncFolder(folderOf(target));
    return true;
}

std::uint64_t availableMemory() {
    File meminfo(::open("/proc/meminfo", O_RDONLY | O_CLOEXEC));
    char text[4096];
    const std::size_t n = readBytes(meminfo, text, sizeof text - 1);
    text[n] = '\0';
    const char* line = std::strstr(text, "MemAvailable:");
    if (!line) return 0;
    unsigned long long kib = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &kib) != 1) return 0;
    return std::uint64_t(kib) * 1024;
}

bool setCurrentDirectory(const char* path) { return ::chdir(path) == 0; }

bool getCurrentDirectory(char* into, std::size_t capacity) {
    if (capacity == 0) return false;
    if (::getcwd(into, capacity) == nullptr) {
        into[0] = '\0';
        return false;
    }
    return true;
}

bool isDirectory(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path.c_str())) return true;
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!isDirectory(part.c_str()) && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return isDirectory(path.c_str());
}

MatchingNames findMatchingNames(std::string_view extension, std::size_t limit) {
    FirstNames names(limit);
    DIR* dir = ::opendir(".");
    if (!dir) return names.finish();
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == ".." || !hasExtension(name, extension)) continue;
        names.add(name);
    }
    ::closedir(dir);
    return names.finish();
}

void* allocatePages(std::size_t size) {
    if (size == 0) return nullptr;
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (size < kHugePage) {
        void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return pages == MAP_FAILED ? nullptr : pages;
    }
    // Huge pages back only whole aligned 2 MiB stretches of a mapping: the mapping is placed on
    // such a boundary (mapped with room to spare, the spare unmapped again), so that all of a
    // large buffer but its last part can have them.
    const std::size_t padded = size + kHugePage;
    void* mapped = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::size_t tail = padded - (aligned - start) - size;
    // The tail starts at the page after the buffer's last one; a size that is not whole pages
    // keeps the rest of its last page, which munmap takes with it.
    const std::size_t pageSize = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t sizeInPages = (size + pageSize - 1) / pageSize * pageSize;
    if (tail > sizeInPages - size) ::munmap(reinterpret_cast<void*>(aligned + sizeInPages), tail - (sizeInPages - size));
    void* pages = reinterpret_cast<void*>(aligned);
    ::madvise(pages, size, MADV_HUGEPAGE);
    return pages;
}

void releasePages(void* pages, std::size_t size) {
    if (pages) ::munmap(pages, size);
}

const char pathSeparator = '/';

bool isPathSeparator(char c) { return c == '/'; }

bool isAbsolutePath(std::string_view path) { return !path.empty() && path[0] == '/'; }

PathSplit splitPath(std::string_view path) {
    std::size_t sep = path.rfind('/');
    if (sep != std::string_view::npos && sep != 0) return {sep, sep + 1};
    if (isAbsolutePath(path)) return {1, 1};
    return {0, 0};
}

const char* const executableSuffix = "";

void printErrorLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

std::string executableFolder() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string full(path, std::size_t(n));
    std::size_t slash = full.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : full.substr(0, slash);
}

namespace {
// `path` as an absolute path: a relative one is taken from the current directory; empty when the
// current directory cannot be had.
std::string absoluteFromHere(const char* path) {
    if (path[0] == '/') return path;
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) return {};
    std::string folder = here;
    if (folder.back() != '/') folder += '/';
    return folder + path;
}
}  // namespace

std::string settingsFolder() {
    std::string folder;
    const char* install = std::getenv("GLIMMORA_INSTALL_DIR");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (install && *install) {
        folder = absoluteFromHere(install);
    } else if (xdg && xdg[0] == '/') {
        folder = std::string(xdg) + "/glimmora";
    } else if (home && *home) {
        std::string base = absoluteFromHere(home);
        if (!base.empty()) folder = base + "/.config/glimmora";
    }
    if (folder.empty()) return {};
    return makeDirectories(folder) ? folder : std::string();
}

}  // namespace glimmora::os
