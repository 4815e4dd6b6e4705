// The memory the viewer may take on Linux: MemAvailable, the memory cgroups around the process
// (v1 and v2, nested) and the address-space limit, read from trees of /proc and /sys made here.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/memory_limits.h"
#include "base/os.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
constexpr std::uint64_t kPage = 4096;
// What the kernel writes for a v1 cgroup without a limit.
const std::string kV1NoLimit = "9223372036854771712\n";

std::string number(std::uint64_t bytes) { return std::to_string(bytes) + "\n"; }
std::string meminfo(std::uint64_t bytes) {
    return "MemTotal:       24683548 kB\nMemFree:        18170000 kB\nMemAvailable:   " +
           std::to_string(bytes / 1024) + " kB\nBuffers:          123456 kB\n";
}

struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;  // under the root
    std::uint64_t addressSpaceLimit;
    std::uint64_t expected;
};

TEST(AvailableMemory, TheSmallestOfTheMachineItsCgroupsAndItsAddressSpace) {
    const Case cases[] = {
        {"the machine alone", {{"proc/meminfo", meminfo(8000 * kMiB)}}, os::kNoLimit, 8000 * kMiB},
        {"nothing readable: unknown", {}, os::kNoLimit, 0},
        {"v2 without limits",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/user.slice/app.scope\n"},
          {"sys/fs/cgroup/user.slice/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/memory.current", number(3000 * kMiB)},
          {"sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/app.scope/memory.current", number(100 * kMiB)}},
         os::kNoLimit, 8000 * kMiB},
        {"v2, the process's own cgroup's limit less its usage",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/box\n"},
          {"sys/fs/cgroup/box/memory.max", number(900 * kMiB)},
          {"sys/fs/cgroup/box/memory.current", number(150 * kMiB)}},
         os::kNoLimit, 750 * kMiB},
        {"v2 nested: a parent's limit binds the child",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/user.slice/user-1000.slice/app.scope\n"},
          {"sys/fs/cgroup/user.slice/memory.max", number(2048 * kMiB)},
          {"sys/fs/cgroup/user.slice/memory.current", number(1536 * kMiB)},
          {"sys/fs/cgroup/user.slice/user-1000.slice/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/user-1000.slice/memory.current", number(1000 * kMiB)},
          {"sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.max", number(1024 * kMiB)},
          {"sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.current", number(100 * kMiB)}},
         os::kNoLimit, 512 * kMiB},
        {"v2 in a container: the namespace's root cgroup holds the limit",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/\n"},
          {"sys/fs/cgroup/memory.max", number(512 * kMiB)},
          {"sys/fs/cgroup/memory.current", number(12 * kMiB)}},
         os::kNoLimit, 500 * kMiB},
        {"v2, inactive file cache is not counted as used",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/box\n"},
          {"sys/fs/cgroup/box/memory.max", number(900 * kMiB)},
          {"sys/fs/cgroup/box/memory.current", number(880 * kMiB)},
          {"sys/fs/cgroup/box/memory.stat",
           "anon 104857600\nfile 817889280\nactive_file 4194304\ninactive_file " + std::to_string(600 * kMiB) +
               "\nactive_anon 0\n"}},
         os::kNoLimit, 620 * kMiB},
        {"v1, the memory controller's line, among joined controllers",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "9:name=systemd:/\n5:cpu,cpuacct:/\n4:blkio,memory:/glimmora-test\n0::/\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", kV1NoLimit},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", number(4000 * kMiB)},
          {"sys/fs/cgroup/memory/glimmora-test/memory.limit_in_bytes", number(900 * kMiB)},
          {"sys/fs/cgroup/memory/glimmora-test/memory.usage_in_bytes", number(200 * kMiB)},
          {"sys/fs/cgroup/memory/glimmora-test/memory.stat",
           "cache 0\ninactive_file 999999999\ntotal_inactive_file " + std::to_string(50 * kMiB) + "\n"}},
         os::kNoLimit, 750 * kMiB},
        {"v1 nested: the parent's limit binds, the kernel's 'no limit' number does not",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "4:memory:/outer/inner\n"},
          {"sys/fs/cgroup/memory/outer/memory.limit_in_bytes", number(600 * kMiB)},
          {"sys/fs/cgroup/memory/outer/memory.usage_in_bytes", number(400 * kMiB)},
          {"sys/fs/cgroup/memory/outer/inner/memory.limit_in_bytes", kV1NoLimit},
          {"sys/fs/cgroup/memory/outer/inner/memory.usage_in_bytes", number(100 * kMiB)}},
         os::kNoLimit, 200 * kMiB},
        {"both hierarchies: the smaller room",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "4:memory:/a\n0::/b\n"},
          {"sys/fs/cgroup/memory/a/memory.limit_in_bytes", number(900 * kMiB)},
          {"sys/fs/cgroup/memory/a/memory.usage_in_bytes", number(100 * kMiB)},
          {"sys/fs/cgroup/b/memory.max", number(700 * kMiB)},
          {"sys/fs/cgroup/b/memory.current", number(100 * kMiB)}},
         os::kNoLimit, 600 * kMiB},
        {"the machine has less than the cgroup leaves",
         {{"proc/meminfo", meminfo(300 * kMiB)},
          {"proc/self/cgroup", "0::/box\n"},
          {"sys/fs/cgroup/box/memory.max", number(900 * kMiB)},
          {"sys/fs/cgroup/box/memory.current", number(100 * kMiB)}},
         os::kNoLimit, 300 * kMiB},
        {"a limit smaller than the usage leaves nothing, which is not 'unknown'",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/box\n"},
          {"sys/fs/cgroup/box/memory.max", number(100 * kMiB)},
          {"sys/fs/cgroup/box/memory.current", number(300 * kMiB)}},
         os::kNoLimit, 1},
        {"a usage that cannot be read: the limit binds alone",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/box\n"},
          {"sys/fs/cgroup/box/memory.max", number(900 * kMiB)},
          {"sys/fs/cgroup/box/memory.current", "a lot\n"}},
         os::kNoLimit, 900 * kMiB},
        {"malformed limits are no limits",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/a/b/c/d/e\n"},
          {"sys/fs/cgroup/a/memory.max", "-5\n"},
          {"sys/fs/cgroup/a/b/memory.max", "12abc\n"},
          {"sys/fs/cgroup/a/b/c/memory.max", " 12\n"},
          {"sys/fs/cgroup/a/b/c/d/memory.max", "99999999999999999999999\n"},
          {"sys/fs/cgroup/a/b/c/d/e/memory.max", ""}},
         os::kNoLimit, 8000 * kMiB},
        {"a limit file longer than any number is not read",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/box\n"},
          {"sys/fs/cgroup/box/memory.max", std::string(100, '0') + "1\n"}},
         os::kNoLimit, 8000 * kMiB},
        {"a cgroup path that climbs out is not followed",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/cgroup", "0::/../box\n4:memory:/./box\n"},
          {"box/memory.max", number(1 * kMiB)},
          {"sys/fs/cgroup/box/memory.max", number(1 * kMiB)},
          {"sys/fs/cgroup/memory/box/memory.limit_in_bytes", number(1 * kMiB)}},
         os::kNoLimit, 8000 * kMiB},
        {"a MemAvailable line cut short is not read",
         {{"proc/meminfo", "MemTotal:       24683548 kB\nMemAvailable:   2316"}}, os::kNoLimit, 0},
        {"the address space left under its limit",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/statm", std::to_string(256 * kMiB / kPage) + " 2000 1500 30 0 9000 0\n"}},
         1024 * kMiB, 768 * kMiB},
        {"an address space past its limit leaves nothing",
         {{"proc/meminfo", meminfo(8000 * kMiB)},
          {"proc/self/statm", std::to_string(2048 * kMiB / kPage) + " 2000 1500 30 0 9000 0\n"}},
         1024 * kMiB, 1},
        {"a virtual size that cannot be read: the address-space limit binds alone",
         {{"proc/meminfo", meminfo(8000 * kMiB)}, {"proc/self/statm", "lots\n"}}, 1024 * kMiB, 1024 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchFolder root;
        for (const auto& [path, text] : c.files) root.write(path, text);
        EXPECT_EQ(os::availableMemoryUnder(root.path(), c.addressSpaceLimit, kPage), c.expected);
    }
}

// The parsers take only what the kernel writes: whole lines, plain numbers, exact names.
TEST(AvailableMemory, TheKernelsFilesAreReadStrictly) {
    EXPECT_EQ(os::meminfoAvailable("MemAvailable:   1 kB\n"), 1024u);
    EXPECT_EQ(os::meminfoAvailable("MemAvailable:1 kB\n"), std::nullopt);
    EXPECT_EQ(os::meminfoAvailable("MemAvailable:   1 MB\n"), std::nullopt);
    EXPECT_EQ(os::meminfoAvailable("XMemAvailable:   1 kB\n"), std::nullopt);
    EXPECT_EQ(os::meminfoAvailable("MemAvailable:   18014398509481984 kB\n"), std::nullopt);  // bytes past 64 bits

    EXPECT_EQ(os::cgroupNumber("0\n"), 0u);
    EXPECT_EQ(os::cgroupNumber("18446744073709551615\n"), UINT64_MAX);
    EXPECT_EQ(os::cgroupNumber("18446744073709551616\n"), std::nullopt);
    EXPECT_EQ(os::cgroupNumber("max\n"), os::kNoLimit);
    EXPECT_EQ(os::cgroupNumber("maximum\n"), std::nullopt);
    EXPECT_EQ(os::cgroupNumber("12\n\n"), std::nullopt);
    EXPECT_EQ(os::cgroupNumber("+12\n"), std::nullopt);

    EXPECT_EQ(os::statValue("total_inactive_file 5\ninactive_file 7\n", "inactive_file"), 7u);
    EXPECT_EQ(os::statValue("total_inactive_file 5\ninactive_file 7\n", "total_inactive_file"), 5u);
    EXPECT_EQ(os::statValue("inactive_file 7", "inactive_file"), std::nullopt);  // cut short
    EXPECT_EQ(os::statValue("inactive_files 7\n", "inactive_file"), std::nullopt);

    // A cgroup's name may hold ':' and ','; the first memory line counts; a path with an empty part
    // is not a cgroup's.
    const os::CgroupPaths paths = os::cgroupPaths("12:cpu,memory:/a:b,c\n0::/x y\n3:memory:/other\n");
    EXPECT_EQ(paths.memory, "/a:b,c");
    EXPECT_EQ(paths.unified, "/x y");
    EXPECT_EQ(os::cgroupPaths("0::/a//b\n4:memory:/a/\n").unified, "");
    EXPECT_EQ(os::cgroupPaths("0::/a//b\n4:memory:/a/\n").memory, "");
    EXPECT_EQ(os::cgroupPaths("4:memoryx:/a\n0:cpu:/b\n").memory, "");
    EXPECT_EQ(os::cgroupPaths("4:memoryx:/a\n0:cpu:/b\n").unified, "");
    EXPECT_EQ(os::cgroupPaths("0::/cut").unified, "");

    EXPECT_EQ(os::statmPages("123 4 5\n"), 123u);
    EXPECT_EQ(os::statmPages("123\n"), std::nullopt);
}

// The process's own address-space limit, as the system reports it to the viewer: a child sets
// one a little above its virtual size and finds no more than that room left.
TEST(AvailableMemory, TheProcesssAddressSpaceLimitBinds) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        os::File statm = os::openForReading("/proc/self/statm");
        std::string text(256, '\0');
        text.resize(os::readBytes(statm, text.data(), text.size()));
        const std::uint64_t mapped = os::statmPages(text).value_or(0) * std::uint64_t(::sysconf(_SC_PAGESIZE));
        rlimit limit{rlim_t(mapped + 256 * kMiB), rlim_t(mapped + 256 * kMiB)};
        std::uint64_t result = 0;
        if (::setrlimit(RLIMIT_AS, &limit) == 0) result = os::availableMemory();
        const ssize_t sent = ::write(pipe[1], &result, sizeof result);
        ::_exit(sent == ssize_t(sizeof result) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::uint64_t result = 0;
    const ssize_t n = ::read(pipe[0], &result, sizeof result);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(n, ssize_t(sizeof result));
    EXPECT_GT(result, 0u);
    EXPECT_LE(result, 256 * kMiB);
}

}  // namespace
}  // namespace glimmora
