#include "base/program_modules.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace glimmora {
namespace {

// The folder of the running program, from the kernel's own link (never the command line's
// argv[0], which a caller chooses); empty when it cannot be read.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || std::size_t(length) >= sizeof path) return {};
    const std::string_view program(path, std::size_t(length));
    const std::size_t slash = program.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(program.substr(0, slash));
}

}  // namespace

void* loadProgramModule(std::string_view name, std::string& error) {
    const std::string folder = programFolder();
    if (folder.empty()) {
        error = "cannot find the program's own folder";
        return nullptr;
    }
    const std::string beside = folder + "/" + std::string(name);
    const std::string installed = folder + "/../lib/glimmora/" + std::string(name);
    const std::string& path = ::access(beside.c_str(), F_OK) == 0 ? beside : installed;
    // Every symbol bound now: a module that does not fit the program fails here, not mid-photo.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        error = why ? why : "cannot load " + path;
    }
    return module;
}

void* programModuleSymbol(void* module, const char* symbol) { return module ? ::dlsym(module, symbol) : nullptr; }

}  // namespace glimmora
