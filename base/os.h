#pragma once
// The operating system's services that the core uses: files, the current directory, the
// directory search, page allocation and the program's folders. os_posix.cpp and os_win32.cpp
// implement it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glimmora::os {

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
    void close();

private:
    std::intptr_t fd_ = -1;
};

// Opens an existing regular file for reading; folders and other non-files fail.
File openForReading(const char* path);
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
// opened. False when the file was not replaced.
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
// `folder`, a separator (none when the folder already ends in one) and `name` into `to` with a
// terminator; an empty folder is the root. A path that does not fit is refused, never cut: false, and `to` holds an empty
// string.
bool joinPath(std::span<char> to, std::string_view folder, std::string_view name);

// The process's current directory.
bool setCurrentDirectory(const char* path);
// Writes the current directory with its terminator into `into`; false (and an empty string)
// when it does not fit or cannot be had.
bool getCurrentDirectory(char* into, std::size_t capacity);
bool makeDirectories(const std::string& path);
bool isDirectory(const char* path);

// The names in the current directory whose extension equals `extension` (".jpg"), ignoring ASCII
// letter case, folders included, in the order a Windows NTFS search returns them: ascending,
// byte by byte, ASCII letters taken as upper case. Only the first `limit` names of that order are
// kept, so a huge folder costs no more memory than the list it fills; `matched` still counts
// every matching name.
struct MatchingNames {
    std::vector<std::string> first;  // at most `limit` names, in order
    std::size_t matched = 0;         // all the matches, kept or not
};
MatchingNames findMatchingNames(std::string_view extension, std::size_t limit);
// The comparison that orders findMatchingNames.
bool ntfsNameLess(std::string_view a, std::string_view b);

// Bytes of memory the system can still hand out without swapping (Linux's MemAvailable); 0 when
// it cannot be told.
std::uint64_t availableMemory();

// Whole pages from the system, zero-filled; nullptr on failure. Large buffers ask for huge pages,
// which makes the first touch of a photo-sized buffer about twenty times cheaper here.
void* allocatePages(std::size_t size);
void releasePages(void* pages, std::size_t size);

// Writes `line` and a line end to the process's standard error, for scripts and users that run
// the program from a terminal.
void printErrorLine(std::string_view line);

// What ends an executable program's file name here: nothing on Linux (".exe" on Windows). Messages
// name programs as the platform's files are named.
extern const char* const executableSuffix;

// The folder holding the running executable, without a trailing separator (the root excepted);
// empty when unknown.
std::string executableFolder();
// The settings folder: $GLIMMORA_INSTALL_DIR, else $XDG_CONFIG_HOME/glimmora, else
// $HOME/.config/glimmora, created when missing; empty when none can be had or made. Always an
// absolute path, since the current directory moves to the photos' folder after start-up: a
// relative $GLIMMORA_INSTALL_DIR or $HOME is taken from the current directory of the call (the
// start directory), and a relative $XDG_CONFIG_HOME is ignored, as the XDG rules ask.
// On Windows: $GLIMMORA_INSTALL_DIR likewise, else the install folder that the registry value
// HKEY_LOCAL_MACHINE "Software\Glimmora" "Install_Dir" names, else %APPDATA%\Glimmora.
std::string settingsFolder();

}  // namespace glimmora::os
