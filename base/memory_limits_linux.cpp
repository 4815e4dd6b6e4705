#include "base/memory_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "base/os.h"

namespace glimmora::os {
namespace {

// A run of decimal digits that fits 64 bits, at the start of `text`; `used` counts its digits.
std::optional<std::uint64_t> leadingNumber(std::string_view text, std::size_t& used) {
    std::uint64_t value = 0;
    used = 0;
    while (used < text.size() && text[used] >= '0' && text[used] <= '9') {
        const std::uint64_t digit = std::uint64_t(text[used] - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        ++used;
    }
    if (used == 0) return std::nullopt;
    return value;
}

// Calls `each` with every whole line of `text`, its line end left off; a last line without one
// was cut short and is left out. Stops when `each` returns true.
template <typename Each>
void forEachLine(std::string_view text, Each each) {
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        if (each(text.substr(0, end))) return;
        text.remove_prefix(end + 1);
    }
}

// An absolute path of named parts, as the kernel names a cgroup: "/" or "/a/b", no part empty,
// "." or "..", and short enough to make file names of.
bool isPlainAbsolutePath(std::string_view path) {
    if (path.empty() || path[0] != '/' || path.size() >= std::size_t(kPathSize) / 2) return false;
    if (path == "/") return true;
    for (std::size_t start = 1; start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos) return false;
        start = end + 1;
    }
    return true;
}

bool listHas(std::string_view list, std::string_view item) {
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = std::min(list.find(',', start), list.size());
        if (list.substr(start, end - start) == item) return true;
        start = end + 1;
    }
    return false;
}

// The whole text of a small file, or nothing when it cannot be read or holds more than `most`
// bytes (then it is not the file expected).
std::optional<std::string> readSmallFile(const std::string& path, std::size_t most) {
    File file = openForReading(path.c_str());
    if (!file) return std::nullopt;
    std::string text(most + 1, '\0');
    const std::size_t n = readBytes(file, text.data(), text.size());
    if (n > most) return std::nullopt;
    text.resize(n);
    return text;
}

constexpr std::size_t kMostNumberFile = 64;
constexpr std::size_t kMostListFile = 16384;

std::optional<std::uint64_t> numberFile(const std::string& path) {
    const std::optional<std::string> text = readSmallFile(path, kMostNumberFile);
    return text ? cgroupNumber(*text) : std::nullopt;
}

// One cgroup hierarchy's names for its files.
struct Hierarchy {
    const char* mount;        // below the root folder
    const char* limit;
    const char* usage;
    const char* reclaimable;  // the memory.stat line of inactive file cache, the cgroup's children's included
};
constexpr Hierarchy kUnified{"/sys/fs/cgroup", "memory.max", "memory.current", "inactive_file"};
constexpr Hierarchy kMemoryV1{"/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes",
                              "total_inactive_file"};

// v1 writes "no limit" as the largest page-aligned long; no machine has a quarter of that.
constexpr std::uint64_t kLeastNoLimit = std::uint64_t(1) << 61;

// The least room any cgroup from `path` up to the hierarchy's root leaves: a parent's limit binds
// its children too. A cgroup without a limit file (the root, a controller not enabled there)
// sets none; nor does one without a limit, whose usage is not read (the root's is slow to tell).
std::uint64_t cgroupRoom(const std::string& root, const Hierarchy& h, std::string path) {
    std::uint64_t room = kNoLimit;
    for (;;) {
        const std::string folder = root + h.mount + (path == "/" ? std::string() : path) + "/";
        const std::optional<std::uint64_t> limit = numberFile(folder + h.limit);
        if (limit && *limit < kLeastNoLimit) {
            std::uint64_t used = numberFile(folder + h.usage).value_or(0);
            if (const std::optional<std::string> stat = readSmallFile(folder + "memory.stat", kMostListFile)) {
                used -= std::min(used, statValue(*stat, h.reclaimable).value_or(0));
            }
            room = std::min(room, *limit - std::min(*limit, used));
        }
        if (path == "/") return room;
        path.resize(std::max<std::size_t>(path.rfind('/'), 1));
    }
}

}  // namespace

std::optional<std::uint64_t> meminfoAvailable(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemAvailable:";
    std::optional<std::uint64_t> bytes;
    forEachLine(meminfo, [&](std::string_view line) {
        if (line.substr(0, kKey.size()) != kKey) return false;
        line.remove_prefix(kKey.size());
        const std::size_t spaces = line.find_first_not_of(' ');
        if (spaces == 0 || spaces == std::string_view::npos) return true;
        line.remove_prefix(spaces);
        std::size_t digits = 0;
        const std::optional<std::uint64_t> kib = leadingNumber(line, digits);
        if (kib && line.substr(digits) == " kB" && *kib <= UINT64_MAX / 1024) bytes = *kib * 1024;
        return true;
    });
    return bytes;
}

CgroupPaths cgroupPaths(std::string_view procCgroup) {
    CgroupPaths paths;
    bool unifiedSeen = false;
    bool memorySeen = false;
    forEachLine(procCgroup, [&](std::string_view line) {
        // HIERARCHY-ID:CONTROLLERS:PATH; a path may itself hold ':'.
        std::size_t digits = 0;
        const std::optional<std::uint64_t> id = leadingNumber(line, digits);
        if (!id || digits >= line.size() || line[digits] != ':') return false;
        const std::size_t listEnd = line.find(':', digits + 1);
        if (listEnd == std::string_view::npos) return false;
        const std::string_view controllers = line.substr(digits + 1, listEnd - digits - 1);
        const std::string_view path = line.substr(listEnd + 1);
        std::string* into = nullptr;
        if (*id == 0 && controllers.empty() && !unifiedSeen) {
            unifiedSeen = true;
            into = &paths.unified;
        } else if (*id != 0 && listHas(controllers, "memory") && !memorySeen) {
            memorySeen = true;
            into = &paths.memory;
        }
        if (into && isPlainAbsolutePath(path)) into->assign(path);
        return false;
    });
    return paths;
}

std::optional<std::uint64_t> cgroupNumber(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (text == "max") return kNoLimit;
    std::size_t digits = 0;
    const std::optional<std::uint64_t> value = leadingNumber(text, digits);
    if (!value || digits != text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> statValue(std::string_view text, std::string_view key) {
    std::optional<std::uint64_t> value;
    forEachLine(text, [&](std::string_view line) {
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ') return false;
        line.remove_prefix(key.size() + 1);
        std::size_t digits = 0;
        const std::optional<std::uint64_t> number = leadingNumber(line, digits);
        if (number && digits == line.size()) value = number;
        return true;
    });
    return value;
}

std::optional<std::uint64_t> statmPages(std::string_view statm) {
    std::size_t digits = 0;
    const std::optional<std::uint64_t> pages = leadingNumber(statm, digits);
    if (!pages || digits >= statm.size() || statm[digits] != ' ') return std::nullopt;
    return pages;
}

std::uint64_t availableMemoryUnder(const std::string& root, std::uint64_t addressSpaceLimit,
                                   std::uint64_t pageSize) {
    std::uint64_t least = kNoLimit;
    if (const std::optional<std::string> text = readSmallFile(root + "/proc/meminfo", kMostListFile)) {
        least = std::min(least, meminfoAvailable(*text).value_or(kNoLimit));
    }
    if (const std::optional<std::string> text = readSmallFile(root + "/proc/self/cgroup", kMostListFile)) {
        const CgroupPaths paths = cgroupPaths(*text);
        if (!paths.unified.empty()) least = std::min(least, cgroupRoom(root, kUnified, paths.unified));
        if (!paths.memory.empty()) least = std::min(least, cgroupRoom(root, kMemoryV1, paths.memory));
    }
    if (addressSpaceLimit != kNoLimit) {
        std::uint64_t mapped = 0;
        if (const std::optional<std::string> text = readSmallFile(root + "/proc/self/statm", kMostNumberFile * 4)) {
            const std::optional<std::uint64_t> pages = statmPages(*text);
            if (pages) mapped = pageSize != 0 && *pages > UINT64_MAX / pageSize ? UINT64_MAX : *pages * pageSize;
        }
        least = std::min(least, addressSpaceLimit - std::min(addressSpaceLimit, mapped));
    }
    if (least == kNoLimit) return 0;
    return std::max<std::uint64_t>(least, 1);
}

std::uint64_t availableMemory() {
    rlimit space {};
    const bool limited = ::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY;
    return availableMemoryUnder("", limited ? std::uint64_t(space.rlim_cur) : kNoLimit,
                                std::uint64_t(::sysconf(_SC_PAGESIZE)));
}

}  // namespace glimmora::os
