// libFuzzer target for the readers of the kernel's memory files (base/memory_limits.h): any bytes
// as /proc/meminfo, /proc/self/cgroup, a cgroup's number file, memory.stat and /proc/self/statm.
// The bytes sit in a buffer of exactly their size, so that a read past them is reported; a cgroup
// path given back that could lead outside the cgroup folders ends the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/memory_limits.h"

namespace {

void checkPath(const std::string& path) {
    if (path.empty()) return;
    if (path[0] != '/' || path.find("/../") != std::string::npos || path.find("//") != std::string::npos ||
        path.find('\n') != std::string::npos || (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto copy = std::make_unique<char[]>(size ? size : 1);
    for (std::size_t i = 0; i < size; ++i) copy[i] = char(data[i]);
    const std::string_view text(copy.get(), size);

    (void)glimmora::os::meminfoAvailable(text);
    const glimmora::os::CgroupPaths paths = glimmora::os::cgroupPaths(text);
    checkPath(paths.unified);
    checkPath(paths.memory);
    (void)glimmora::os::cgroupNumber(text);
    (void)glimmora::os::statValue(text, "inactive_file");
    (void)glimmora::os::statValue(text, "total_inactive_file");
    (void)glimmora::os::statmPages(text);
    return 0;
}
