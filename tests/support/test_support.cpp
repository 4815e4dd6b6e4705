/*
 * Gives each test a folder of its own on disk and puts the process back as it was afterwards. The
 * constructor saves the current directory and the environment variable before making the folder,
 * and the destructor restores both before deleting it. The free functions turn POSIX-style paths
 * into the system's form and read files back for comparison.
 */
#include "tests/support/test_support.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace glimmora::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    previousDirectory_ = fs::current_path().string();
    if (const char* install = std::getenv("GLIMMORA_INSTALL_DIR")) {
        // Kept apart from the value, so that the destructor can tell a variable that was unset
        // from one that was set.
        hadInstallDir_ = true;
        previousInstallDir_ = install;
    }
#ifdef _WIN32
    // No mkdtemp: the first free name of this process's own series.
    for (unsigned i = 0; path_.empty(); ++i) {
        fs::path candidate = fs::temp_directory_path() /
                             ("glimmora-test-" + std::to_string(::_getpid()) + "-" + std::to_string(i));
        // False means the name is already taken, and the loop tries the next number; other
        // failures throw.
        if (fs::create_directory(candidate)) path_ = candidate.string();
    }
#else
    std::string pattern = (fs::temp_directory_path() / "glimmora-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable buffer with a terminating null.
    buffer.push_back('\0');
    path_ = ::mkdtemp(buffer.data());
#endif
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Leaves the folder before removing it, since Windows refuses to delete a current directory.
    // The error codes keep the destructor from throwing.
    fs::current_path(previousDirectory_, ignored);
    if (hadInstallDir_) ::setenv("GLIMMORA_INSTALL_DIR", previousInstallDir_.c_str(), 1);
    else ::unsetenv("GLIMMORA_INSTALL_DIR");
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::operator/(std::string_view name) const {
    std::string full = path_ + "/" + std::string(name);
#ifdef _WIN32
    // Covers the folder's own part too, so the whole path has one kind of separator.
    for (char& c : full)
        if (c == '/') c = '\\';
#endif
    return full;
}

std::string ScratchFolder::write(std::string_view name, std::string_view bytes) const {
    std::string full = *this / name;
    fs::create_directories(fs::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return full;
}

std::string ScratchFolder::write(std::string_view name, const std::vector<unsigned char>& bytes) const {
    return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ScratchFolder::makeFolder(std::string_view name) const {
    std::string full = *this / name;
    fs::create_directories(full);
    return full;
}

std::string systemPath(std::string_view posixPath) {
    std::string path(posixPath);
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
    // Tested after the swap, so a leading '/' counts as well; "sub/a.jpg" gets no drive and stays
    // relative.
    if (!path.empty() && path[0] == '\\') path.insert(0, "C:");
#endif
    return path;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector, just as an empty file does.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return fs::exists(path); }

std::string sourceDir() { return GLIMMORA_SOURCE_DIR; }

}  // namespace glimmora::testing
