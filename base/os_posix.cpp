#include <dirent.h>
#include <spawn.h>
#include <csignal>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/os.h"
#include "base/name_order.h"

extern char** environ;

namespace glimmora::os {

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool File::close() {
    const bool closed = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return closed;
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

OpenProblem whyNotOpened(const char* path) {
    struct stat info {};
    if (::stat(path, &info) != 0) {
        // A name gone, or its folder gone (ENOTDIR: a part of the path is no longer a folder).
        if (errno == ENOENT || errno == ENOTDIR) return OpenProblem::Missing;
        return errno == EACCES ? OpenProblem::NoPermission : OpenProblem::Other;
    }
    if (S_ISDIR(info.st_mode)) return OpenProblem::Folder;
    if (!S_ISREG(info.st_mode)) return OpenProblem::NotAFile;
    if (::access(path, R_OK) != 0 && errno == EACCES) return OpenProblem::NoPermission;
    return OpenProblem::Other;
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

namespace {

// Every byte to the descriptor, a write cut short by a signal taken up again; false at the first
// failure.
bool writeAll(int fd, const void* from, std::size_t size) {
    const auto* in = static_cast<const char*>(from);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, in + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

bool writeBytes(const File& file, const void* from, std::size_t size) {
    return file && writeAll(int(file.fd()), from, size);
}

std::string currentDirectory() {
    char here[kPathBytes];
    return ::getcwd(here, sizeof here) ? std::string(here) : std::string();
}

std::string enterableFolder(std::string_view path) {
    if (!isAbsolutePath(path) || !fitsPath(path)) return {};
    const std::string given(path);
    char resolved[PATH_MAX];
    if (::realpath(given.c_str(), resolved) == nullptr) return {};
    // What entering it needs: a folder, and the right to pass through it.
    if (!isDirectory(resolved) || ::access(resolved, X_OK) != 0) return {};
    return resolved;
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

std::vector<std::string> namesIn(const std::string& folder, const std::function<bool(std::string_view)>& keep) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == ".." || !keep(name)) continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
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

bool populatePages(void* pages, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    return pages && size && ::madvise(pages, size, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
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

std::size_t pathLength(std::string_view path) { return path.size(); }

const char* const pathLengthUnit = "bytes";

void printErrorLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    writeAll(STDERR_FILENO, text.data(), text.size());
}

std::string executableFolder() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return std::string(folderOf(std::string_view(path, std::size_t(n))));
}

namespace {

// The spawn's file actions and attributes, released however the start ends.
class SpawnSetup {
public:
    SpawnSetup() {
        haveActions_ = posix_spawn_file_actions_init(&actions_) == 0;
        haveAttributes_ = posix_spawnattr_init(&attributes_) == 0;
    }
    ~SpawnSetup() {
        if (haveActions_) posix_spawn_file_actions_destroy(&actions_);
        if (haveAttributes_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child enters `workingDirectory`, leaves the viewer's session (a terminal's hang-up or
    // Ctrl+C does not reach it) and starts with no signal blocked and SIGPIPE at its default.
    bool prepare(const char* workingDirectory) {
        if (!haveActions_ || !haveAttributes_) return false;
        if (posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory) != 0) return false;
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        return posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                          POSIX_SPAWN_SETSIGDEF) == 0 &&
               posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0;
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool haveActions_ = false;
    bool haveAttributes_ = false;
};

}  // namespace

// The program, its one argument and the folder go to the child as the bytes they are, with no
// shell between: no character of a name can change what runs. glibc's posix_spawn reports a
// failed change of folder or exec (a missing or non-executable program) as its own result, so a
// program that cannot run is a failure here, not a child that ends at once.
std::intptr_t startProgram(const char* program, const char* argument, const char* workingDirectory) {
    // A relative program would be looked up in the working directory, the photo's folder.
    if (!program || program[0] != '/' || !argument || !workingDirectory) return -1;
    SpawnSetup setup;
    if (!setup.prepare(workingDirectory)) return -1;
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, setup.actions(), setup.attributes(), argv, environ) != 0) return -1;
    return pid;
}

std::string absoluteFrom(std::string_view base, std::string_view path) {
    std::array<char, kPathBytes> joined{};
    if (isAbsolutePath(path)) return fitsPath(path) ? std::string(path) : std::string();
    if (!isAbsolutePath(base) || !joinPath(joined, base, path) || !fitsPath(joined.data())) return {};
    return joined.data();
}

std::string platformSettingsFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') return absoluteFrom("/", std::string(xdg) + "/glimmora");
    if (!home || !*home) return {};
    const std::string base = absoluteFrom(currentDirectory(), home);
    return base.empty() ? std::string() : absoluteFrom(base, ".config/glimmora");
}

// Nothing installs Glimmora into a folder of its own that kept settings.
std::string installedFolder() { return {}; }

}  // namespace glimmora::os
