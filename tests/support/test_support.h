#pragma once
// Helpers shared by the unit tests: a fresh state, a scratch folder, files.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/viewer_state.h"

#ifdef _WIN32
#include <cstdlib>
// The POSIX environment calls the tests use, on the C runtime's own (an empty value removes).
inline int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif

namespace glimmora::testing {

// A fresh record whose work ahead runs at once, on the test's own thread, so that no test
// depends on timing; tests of the work ahead choose another mode.
inline std::unique_ptr<ViewerState> freshState() {
    auto state = std::make_unique<ViewerState>();
    state->ahead.worker.setMode(Worker::Mode::Inline);
    state->decoding.worker.setMode(Worker::Mode::Inline);
    state->views.worker.setMode(Worker::Mode::Inline);
    return state;
}

// A new empty folder under the system's temporary folder, removed with everything in it at the
// end; the current directory and GLIMMORA_INSTALL_DIR are put back as they were.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // `name` (which may hold '/') below the folder, with the system's own separator throughout.
    std::string operator/(std::string_view name) const;
    // Writes a file (folders on the way are made); returns its full path.
    std::string write(std::string_view name, std::string_view bytes = {}) const;
    std::string write(std::string_view name, const std::vector<unsigned char>& bytes) const;
    std::string makeFolder(std::string_view name) const;

private:
    std::string path_;
    std::string previousDirectory_;
    std::string previousInstallDir_;
    bool hadInstallDir_ = false;
};

// The separator this system writes between a path's parts.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif
// A path written POSIX-style ("/photos/a.jpg", "sub/a.jpg") as this system writes it: unchanged
// on POSIX; on Windows with '\' throughout and, when absolute, on drive C: ("C:\photos\a.jpg").
std::string systemPath(std::string_view posixPath);

std::vector<unsigned char> readFile(const std::string& path);
bool fileExists(const std::string& path);
// The directory of the test's source tree (for fixtures).
std::string sourceDir();

}  // namespace glimmora::testing
