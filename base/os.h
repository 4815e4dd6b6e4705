#pragma once
// The operating system's services that the core uses: files, paths and folders, the directory
// search, page allocation and the program's folders. os_posix.cpp and os_win32.cpp implement it.
// The viewer never changes the process's current directory: every path it opens is absolute.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glimmora::os {

// Names and paths are UTF-8 on both platforms, but each system counts their length its own way:
// Linux in bytes, Windows in UTF-16 characters (a Cyrillic letter is one character and two bytes,
// a Chinese one one character and three bytes). The limits below are in the system's own unit;
// pathLength measures a string in it. Buffers of bytes use kPathBytes and kNameBytes.
//
// A photo's name with its terminator: a Linux name has at most 255 bytes, a Windows one 259
// characters.
inline constexpr int kNameSize = 260;
// The platform's longest path with its terminator: Windows's `A` calls take no longer one
// (MAX_PATH characters, whatever bytes they need in UTF-8).
#ifdef _WIN32
inline constexpr int kPathSize = 260;
// The UTF-8 bytes one unit of length may take: a UTF-16 character is at most three (a pair of
// them, a character beyond the first plane, four).
inline constexpr int kBytesPerUnit = 3;
#else
inline constexpr int kPathSize = 4096;
inline constexpr int kBytesPerUnit = 1;
#endif
// Whether the file system takes names that differ only in ASCII letter case as one name (NTFS
// does; Linux file systems hold "a.jpg" and "A.JPG" as two files).
#ifdef _WIN32
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr bool kNamesIgnoreCase = false;
#endif
// Bytes of a buffer that holds the longest path, or name, with its terminator.
inline constexpr int kPathBytes = (kPathSize - 1) * kBytesPerUnit + 1;
inline constexpr int kNameBytes = (kNameSize - 1) * kBytesPerUnit + 1;

// The length of a path or name in the system's unit: bytes on Linux, UTF-16 characters on
// Windows (a byte that is not UTF-8 counts as one, as the system takes it).
std::size_t pathLength(std::string_view path);
// The unit of pathLength, as messages name it: "bytes" or "characters".
extern const char* const pathLengthUnit;
// True when the system takes `path` as a path, or `name` as a name, for its length.
inline bool fitsPath(std::string_view path) { return pathLength(path) < std::size_t(kPathSize); }
inline bool fitsName(std::string_view name) { return pathLength(name) < std::size_t(kNameSize); }

// An open file; closes itself. Reads as false when the open failed. It holds the system's own
// handle: a file descriptor, or a Windows HANDLE (-1 is none on both).
class File {
public:
    File() = default;
    explicit File(std::intptr_t fd) : fd_(fd) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    File& operator=(File&& other) noexcept;
    ~File() { close(); }
    explicit operator bool() const { return fd_ >= 0; }
    std::intptr_t fd() const { return fd_; }
    // False when the system reported a failure (a write it had not finished).
    bool close();

private:
    std::intptr_t fd_ = -1;
};

// Opens an existing regular file for reading; folders and other non-files fail.
File openForReading(const char* path);
// Why openForReading(path) failed, as far as the system tells it.
enum class OpenProblem { Missing, Folder, NotAFile, NoPermission, Other };
OpenProblem whyNotOpened(const char* path);
// Creates or truncates a file for writing.
File createForWriting(const char* path);
// Size of an open file; -1 when it cannot be told.
std::int64_t fileSize(const File& file);
// Reads up to `size` bytes from the current position; returns the bytes read (short at the end).
std::size_t readBytes(const File& file, void* into, std::size_t size);
// Reads up to `size` bytes at `offset` without moving the position.
std::size_t readBytesAt(const File& file, void* into, std::size_t size, std::uint64_t offset);
// Writes all `size` bytes; false when any could not be written.
bool writeBytes(const File& file, const void* from, std::size_t size);
// Replaces the whole content of the file at `path` so that a crash at any instant leaves either
// the old file or the new one, whole: the bytes go to a new file in the same folder, reach the
// disk, and that file is renamed over the old one. A symbolic link stays as it is and the file it
// points to is replaced the same way (settings are often kept in linked folders of dotfiles).
// Anything that is not a regular file (a pipe, a device, a folder) is left alone and never
// opened. False when the file was not replaced. Temporaries of the same file that earlier runs
// left when they were killed during a save (their process is gone) are removed first.
bool replaceFile(const char* path, const void* bytes, std::size_t size);

// --- Paths: the core splits and joins them only through these ---

// The separator this platform writes between a folder and a name ('/', or '\\' on Windows).
extern const char pathSeparator;
// True for a character that separates a path's parts.
bool isPathSeparator(char c);
// True for a path that names the same file whatever the current directory is.
bool isAbsolutePath(std::string_view path);
// Where a path's folder ends and its name starts: the folder is path[0, folderEnd), the name
// path[nameStart, end). The split is at the last separator; a path directly below the root keeps
// the root as its folder, and a bare name has no folder (folderEnd 0): it lies in the current
// directory.
struct PathSplit {
    std::size_t folderEnd = 0;
    std::size_t nameStart = 0;
};
PathSplit splitPath(std::string_view path);
// The two parts of splitPath: the folder (empty for a bare name) and the name.
inline std::string_view folderOf(std::string_view path) { return path.substr(0, splitPath(path).folderEnd); }
inline std::string_view nameOf(std::string_view path) { return path.substr(splitPath(path).nameStart); }
// `folder`, a separator (none when the folder already ends in one) and `name` into `to` with a
// terminator; an empty folder is the root. A path that does not fit is refused, never cut: false, and `to` holds an empty
// string.
bool joinPath(std::span<char> to, std::string_view folder, std::string_view name);

// The process's current directory, the start directory (read once at start); empty when it cannot
// be had or does not fit a path.
std::string currentDirectory();
// `path` made absolute from `base`, itself absolute; a path absolute already stays as it is. Empty
// when it does not fit a path (refused, never cut).
std::string absoluteFrom(std::string_view base, std::string_view path);
// The folder at the absolute `path` as the system names it (links and "." or ".." resolved), when
// the process could enter it; empty when it is no folder, cannot be entered, or does not fit.
std::string enterableFolder(std::string_view path);
// Makes `path` and the missing folders above it, each for its owner only; true when it is a folder
// at the end.
bool makeDirectories(const std::string& path);
bool isDirectory(const char* path);

// Every name in `folder` for which `keep` is true ("." and ".." never), folders included, in the
// order the system gives them; none when the folder cannot be read. Names are tested before they
// are kept, so a huge folder costs no more memory than the names it keeps.
std::vector<std::string> namesIn(const std::string& folder, const std::function<bool(std::string_view)>& keep);
// The order of names a Windows NTFS search gives: ascending, byte by byte, ASCII letters taken as
// upper case.
bool ntfsNameLess(std::string_view a, std::string_view b);

// Starts the program at the absolute path `program` detached, with `argument` as its one argument
// and `workingDirectory` as its current directory (the child's own: the viewer's never changes),
// outside the viewer's session and never through a shell. Its process id, or -1 when it cannot be
// started. POSIX only: the Win32 layer starts programs itself.
#ifndef _WIN32
std::intptr_t startProgram(const char* program, const char* argument, const char* workingDirectory);
#endif

// Bytes of memory the process can still take without swapping or being killed: the smallest of
// what the machine has available and what the limits set on the process leave (Linux: memory
// cgroups v1 and v2 and the address-space limit, memory_limits.h; Windows: its job object's
// memory limits). 0 when it cannot be told.
std::uint64_t availableMemory();

// Whole pages from the system, zero-filled; nullptr on failure. Large buffers ask for huge pages,
// which makes the first touch of a photo-sized buffer about twenty times cheaper here.
void* allocatePages(std::size_t size);
void releasePages(void* pages, std::size_t size);
// Has the system hand out the pages of [pages, pages + size) now, as a first write would, without
// changing what they hold: safe while another thread writes them. `pages` starts a page. False
// when the system cannot (then the first write does it, as ever).
bool populatePages(void* pages, std::size_t size);

// Writes `line` and a line end to the process's standard error, for scripts and users that run
// the program from a terminal.
void printErrorLine(std::string_view line);

// What ends an executable program's file name here: nothing on Linux (".exe" on Windows). Messages
// name programs as the platform's files are named.
extern const char* const executableSuffix;

// The folder holding the running executable, without a trailing separator (the root excepted);
// empty when unknown.
std::string executableFolder();
// This platform's own place for the user's settings folder, whether it exists or not; empty when
// it has none. Linux: $XDG_CONFIG_HOME/glimmora (when absolute), else $HOME/.config/glimmora (a
// relative $HOME taken from the current directory). Windows: %APPDATA%\Glimmora, the user's own
// roaming folder. settings/install_folder.cpp decides which folder the viewer uses.
std::string platformSettingsFolder();
// The folder the program was installed into, where earlier versions kept their settings; empty
// when none is recorded. Windows: the registry value "Software\Glimmora" "Install_Dir" of
// HKEY_LOCAL_MACHINE, else of HKEY_CURRENT_USER (an install for one user). Linux: always empty.
std::string installedFolder();

}  // namespace glimmora::os
