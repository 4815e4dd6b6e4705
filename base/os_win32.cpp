// The OS module on Windows. Names and paths are the `A` calls' bytes, which the program's manifest
// makes UTF-8. Those calls take paths of up to MAX_PATH UTF-16 characters, whatever bytes they need,
// so every buffer here holds that many characters in UTF-8 (kPathBytes) and every limit counts
// characters; a longer path is refused, never cut.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <cwchar>

#include "base/name_order.h"
#include "base/os.h"

namespace glimmora::os {

namespace {

HANDLE handleOf(const File& file) { return reinterpret_cast<HANDLE>(file.fd()); }

File fileOf(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? File() : File(reinterpret_cast<std::intptr_t>(handle));
}

// ReadFile and WriteFile move at most a DWORD at a time.
DWORD chunkOf(std::size_t remaining) { return remaining > 0x40000000u ? 0x40000000u : DWORD(remaining); }

// UTF-8 and UTF-16, for the few calls that have no `A` form fit for UTF-8 names. Bytes that are not
// UTF-8 become U+FFFD, as the system reads them.
std::wstring wideOf(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string utf8Of(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::size_t pathLength(std::string_view path) {
    if (path.empty()) return 0;
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), int(std::min<std::size_t>(path.size(), 0x7FFFFFFF)),
                                             nullptr, 0);
    // Counted as the bytes they are should the system not measure them (nothing is shorter).
    return length > 0 ? std::size_t(length) : path.size();
}

const char* const pathLengthUnit = "characters";

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool File::close() {
    const bool closed = fd_ == -1 || ::CloseHandle(reinterpret_cast<HANDLE>(fd_)) != 0;
    fd_ = -1;
    return closed;
}

// Share mode 0: no other program may open the file while the viewer holds it.
File openForReading(const char* path) {
    File file = fileOf(::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Folders do not open without backup semantics; pipes and devices are refused here.
    if (file && ::GetFileType(handleOf(file)) != FILE_TYPE_DISK) return File();
    return file;
}

// Another program holding the file open (Windows admits no second opener here) reads as Other.
OpenProblem whyNotOpened(const char* path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return OpenProblem::Missing;
        return error == ERROR_ACCESS_DENIED ? OpenProblem::NoPermission : OpenProblem::Other;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OpenProblem::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return OpenProblem::NotAFile;
    return OpenProblem::Other;
}

File createForWriting(const char* path) {
    return fileOf(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

std::int64_t fileSize(const File& file) {
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(handleOf(file), &size)) return -1;
    return size.QuadPart;
}

std::size_t readBytes(const File& file, void* into, std::size_t size) {
    auto* out = static_cast<char*>(into);
    std::size_t done = 0;
    while (file && done < size) {
        DWORD n = 0;
        if (!::ReadFile(handleOf(file), out + done, chunkOf(size - done), &n, nullptr) || n == 0) break;
        done += n;
    }
    return done;
}

std::size_t readBytesAt(const File& file, void* into, std::size_t size, std::uint64_t offset) {
    if (!file) return 0;
    // A positioned read moves a synchronous handle's position: put it back afterwards.
    LARGE_INTEGER zero{}, position{};
    if (!::SetFilePointerEx(handleOf(file), zero, &position, FILE_CURRENT)) return 0;
    auto* out = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        std::uint64_t where = offset + done;
        at.Offset = DWORD(where & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(where >> 32);
        DWORD n = 0;
        if (!::ReadFile(handleOf(file), out + done, chunkOf(size - done), &n, &at) || n == 0) break;
        done += n;
    }
    ::SetFilePointerEx(handleOf(file), position, nullptr, FILE_BEGIN);
    return done;
}

bool writeBytes(const File& file, const void* from, std::size_t size) {
    const auto* in = static_cast<const char*>(from);
    std::size_t done = 0;
    while (file && done < size) {
        DWORD n = 0;
        if (!::WriteFile(handleOf(file), in + done, chunkOf(size - done), &n, nullptr) || n == 0) return false;
        done += n;
    }
    return done == size;
}

std::string currentDirectory() {
    char here[kPathBytes];
    // The length without the terminator when it fit; the room needed (terminator included) when not.
    const DWORD length = ::GetCurrentDirectoryA(DWORD(sizeof here), here);
    if (length == 0 || length >= sizeof here) return {};
    return std::string(here, length);
}

bool isDirectory(const char* path) {
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {
// Length of the root that starts an absolute path: "C:\" (3), "\\server\share\" (up to the
// separator after the share), or 0 for a path that has none.
std::size_t rootLength(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && isPathSeparator(path[2])) return 3;
    if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
        std::size_t server = path.find_first_of("\\/", 2);
        if (server == std::string_view::npos) return path.size();
        std::size_t share = path.find_first_of("\\/", server + 1);
        return share == std::string_view::npos ? path.size() : share + 1;
    }
    return 0;
}
}  // namespace

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path.c_str())) return true;
    std::size_t from = rootLength(path);
    if (from == 0 && isPathSeparator(path[0])) from = 1;
    for (std::size_t sep = path.find_first_of("\\/", from); ; sep = path.find_first_of("\\/", sep + 1)) {
        std::string part = path.substr(0, sep);
        if (!part.empty() && !isDirectory(part.c_str()) && !::CreateDirectoryA(part.c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
        if (sep == std::string::npos) break;
    }
    return isDirectory(path.c_str());
}

// The search speaks UTF-16: the `A` form's record holds a name of 259 bytes at most, a third of
// what a name may take in UTF-8.
std::vector<std::string> namesIn(const std::string& folder, const std::function<bool(std::string_view)>& keep) {
    std::vector<std::string> names;
    char pattern[kPathBytes];
    if (!joinPath(pattern, folder, "*") || !fitsPath(pattern)) return names;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(wideOf(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = utf8Of(std::wstring_view(found.cFileName, ::wcsnlen(found.cFileName, MAX_PATH)));
        if (name != "." && name != ".." && keep(name)) names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// Committed pages read as zero; large pages would need a privilege users do not hold.
void* allocatePages(std::size_t size) {
    if (size == 0) return nullptr;
    return ::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

// Committed pages are handed out at their first touch; there is no call to have that done ahead
// without touching them.
bool populatePages(void*, std::size_t) { return false; }

void releasePages(void* pages, std::size_t) {
    if (pages) ::VirtualFree(pages, 0, MEM_RELEASE);
}

const char pathSeparator = '\\';

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

// A drive root ("C:\") or a UNC name ("\\server\share"); "\photos" and "C:photos" depend on the
// current drive or its directory, so they are not.
bool isAbsolutePath(std::string_view path) { return rootLength(path) != 0; }

PathSplit splitPath(std::string_view path) {
    std::size_t root = rootLength(path);
    std::size_t sep = path.find_last_of("\\/");
    if (sep != std::string_view::npos && sep >= root) {
        if (sep == 0) return {1, 1};  // "\a.jpg": the current drive's root
        return {sep, sep + 1};
    }
    if (root != 0) return {root, root};  // directly below a root, which keeps its separator
    if (path.size() >= 2 && path[1] == ':') return {2, 2};  // "C:a.jpg", the drive's own directory
    return {0, 0};
}

const char* const executableSuffix = ".exe";

void printErrorLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

namespace {

// The process id in `name` when it is a temporary that replaceFile made for the file `base`:
// BASE "." PID ".new", the id as std::to_string writes it.
std::optional<DWORD> temporaryOwner(std::string_view name, std::string_view base) {
    constexpr std::string_view kEnd = ".new";
    if (name.size() < base.size() + 1 + kEnd.size() + 1 || name.substr(0, base.size()) != base ||
        name[base.size()] != '.' || name.substr(name.size() - kEnd.size()) != kEnd) {
        return std::nullopt;
    }
    const std::string_view pid = name.substr(base.size() + 1, name.size() - base.size() - 1 - kEnd.size());
    if (pid.size() > 10 || pid[0] == '0' || pid.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    for (char digit : pid) number = number * 10 + std::uint64_t(digit - '0');
    if (number > UINT32_MAX) return std::nullopt;
    return DWORD(number);
}

// False only when the system says no process `pid` is there: one it will not let this user ask
// about is someone's, running.
bool processRuns(DWORD pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool runs = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    ::CloseHandle(process);
    return runs;
}

// Removes the temporaries of `path` that earlier runs left beside it when they were killed in the
// middle of a save: plain files named as replaceFile names them whose process is gone. A process
// still there keeps its file, and so does one whose id another process has taken since. Nothing
// else is touched: other names, folders, links and junctions, devices.
void removeStaleTemporaries(std::string_view path) {
    const std::string_view folder = folderOf(path);
    const std::string_view base = nameOf(path);
    char pattern[kPathBytes];
    if (folder.empty() || base.empty() || !joinPath(pattern, folder, std::string(base) + ".*.new")) return;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    do {
        const std::string_view name(found.cFileName, ::strnlen(found.cFileName, sizeof found.cFileName));
        const std::optional<DWORD> pid = temporaryOwner(name, base);
        if (!pid || (found.dwFileAttributes & kNotPlain) || processRuns(*pid)) continue;
        char stale[kPathBytes];
        if (joinPath(stale, folder, name)) ::DeleteFileA(stale);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

}  // namespace

// A new file beside the old one, flushed to disk, then moved over it in one step: a crash leaves
// the old settings or the new ones whole. Anything but a plain file (a folder, a device) is left
// alone.
bool replaceFile(const char* path, const void* bytes, std::size_t size) {
    const DWORD attributes = ::GetFileAttributesA(path);
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (existed && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) return false;
    removeStaleTemporaries(path);
    const std::string temporary = std::string(path) + "." + std::to_string(::GetCurrentProcessId()) + ".new";
    bool written = false;
    {
        File file = fileOf(::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        written = file && writeBytes(file, bytes, size) && ::FlushFileBuffers(handleOf(file));
    }
    if (!written || !::MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

std::string executableFolder() {
    char path[kPathBytes];
    DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return {};  // a cut name would be some other folder
    return std::string(folderOf(std::string_view(path, n)));
}

namespace {

// The install folder the installer recorded under `root`; empty when there is none or it is not a
// usable path (an empty string, not a string, longer than a path may be).
std::string registryInstallFolder(HKEY root) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, "Software\\Glimmora", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    char value[kPathBytes + 1] = {};
    DWORD type = 0;
    DWORD size = kPathBytes;  // the value's bytes, its terminator included, must fit a path
    LONG result = ::RegQueryValueExA(key, "Install_Dir", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    // A stored string need not end in a terminator: take the bytes the registry gave, no more.
    std::string folder(value, ::strnlen(value, size));
    return fitsPath(folder) ? folder : std::string();
}

std::string appDataFolder() {
    const char* appData = std::getenv("APPDATA");
    if (appData && isAbsolutePath(appData)) return appData;
    wchar_t folder[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return {};
    return utf8Of(std::wstring_view(folder, ::wcsnlen(folder, MAX_PATH)));
}

// `path` as the system names it in full: "." and ".." resolved, a relative one taken from the
// current directory. Empty when it does not fit.
std::string fullPath(const std::string& path) {
    char full[kPathBytes];
    const DWORD n = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return {};
    std::string named(full, n);
    return fitsPath(named) ? named : std::string();
}

}  // namespace

std::string absoluteFrom(std::string_view base, std::string_view path) {
    char joined[kPathBytes];
    if (isAbsolutePath(path)) return fitsPath(path) ? std::string(path) : std::string();
    if (!isAbsolutePath(base) || !joinPath(joined, base, path) || !fitsPath(joined)) return {};
    return joined;
}

std::string enterableFolder(std::string_view path) {
    if (!isAbsolutePath(path)) return {};
    std::string folder = fullPath(std::string(path));
    // "C:\photos\" is "C:\photos", as the system gives a folder back; a root keeps its separator.
    if (folder.size() > rootLength(folder) && isPathSeparator(folder.back())) folder.pop_back();
    return !folder.empty() && isDirectory(folder.c_str()) ? folder : std::string();
}

// The user's own folder: an install folder under Program Files is not the user's to write, and a
// 64-bit program is given no virtual store in its place.
std::string platformSettingsFolder() {
    const std::string appData = appDataFolder();
    return appData.empty() ? std::string() : absoluteFrom(appData, "Glimmora");
}

// An install for every user records its folder under HKEY_LOCAL_MACHINE, one for a single user
// under HKEY_CURRENT_USER.
std::string installedFolder() {
    std::string folder = registryInstallFolder(HKEY_LOCAL_MACHINE);
    return folder.empty() ? registryInstallFolder(HKEY_CURRENT_USER) : folder;
}

}  // namespace glimmora::os
