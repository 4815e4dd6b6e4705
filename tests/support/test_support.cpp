#include "tests/support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace glimmora::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    previousDirectory_ = fs::current_path().string();
    if (const char* install = std::getenv("GLIMMORA_INSTALL_DIR")) {
        hadInstallDir_ = true;
        previousInstallDir_ = install;
    }
    std::string pattern = (fs::temp_directory_path() / "glimmora-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    path_ = ::mkdtemp(buffer.data());
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::current_path(previousDirectory_, ignored);
    if (hadInstallDir_) ::setenv("GLIMMORA_INSTALL_DIR", previousInstallDir_.c_str(), 1);
    else ::unsetenv("GLIMMORA_INSTALL_DIR");
    fs::remove_all(path_, ignored);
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

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return fs::exists(path); }

std::string sourceDir() { return GLIMMORA_SOURCE_DIR; }

}  // namespace glimmora::testing
