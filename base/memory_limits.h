#pragma once
// The memory a Linux process may still take, told by the kernel's own files: the machine's
// MemAvailable, the room every memory cgroup around the process leaves (containers, systemd
// slices and sandboxed desktops set these, and the kernel kills a process that passes one), and
// the address space its limit leaves. os_posix.cpp's availableMemory() reads the real /proc and
// /sys through availableMemoryUnder; tests give it a tree of their own.
//
// The parsers take a file's whole text as read and give nothing for a text that is not exactly
// what the kernel writes (a line cut short, a number too long for 64 bits, a sign, a space).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glimmora::os {

// A limit that is not set: cgroup v2's "max", an address space without a limit.
inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// /proc/meminfo's "MemAvailable:" line, in bytes.
std::optional<std::uint64_t> meminfoAvailable(std::string_view meminfo);

// The cgroups a process is in, from /proc/PID/cgroup: the path in the unified hierarchy (cgroup
// v2, its "0::" line) and in the hierarchy holding the memory controller (v1). Either is empty
// when there is none, or when it is not a plain absolute path ("..", "." or an empty part).
struct CgroupPaths {
    std::string unified;
    std::string memory;
};
CgroupPaths cgroupPaths(std::string_view procCgroup);

// The one number of a cgroup file ("123" and a line end); "max" is kNoLimit.
std::optional<std::uint64_t> cgroupNumber(std::string_view text);

// The number on the line "KEY NUMBER" of a memory.stat file.
std::optional<std::uint64_t> statValue(std::string_view text, std::string_view key);

// The process's virtual size in pages: the first field of /proc/PID/statm.
std::optional<std::uint64_t> statmPages(std::string_view statm);

// The smallest of:
// - MemAvailable (/proc/meminfo);
// - for the process's cgroup and each one above it, in v2 (/sys/fs/cgroup/PATH) and in v1
//   (/sys/fs/cgroup/memory/PATH), the limit less what the cgroup uses, its inactive file cache
//   not counted as used (the kernel drops that cache before it kills anything); a limit whose
//   usage cannot be read binds alone;
// - `addressSpaceLimit` (RLIMIT_AS) less the process's virtual size: every mapping counts
//   against that limit, reserved or touched, and a mapping past it fails.
// Every file is read under `root` ("" for the system's own). 0 when no figure could be told;
// at least 1 when one could, so that no room left is never taken for "unknown".
std::uint64_t availableMemoryUnder(const std::string& root, std::uint64_t addressSpaceLimit,
                                   std::uint64_t pageSize);

}  // namespace glimmora::os
