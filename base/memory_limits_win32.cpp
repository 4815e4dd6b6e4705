// The memory the process may still take on Windows (os.h's availableMemory): what the machine
// has and what the limits of the process's job object leave.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>

#include "base/os.h"

namespace glimmora::os {

namespace {

// What a limit of `limit` bytes leaves when `used` are taken.
std::uint64_t roomUnder(std::uint64_t limit, std::uint64_t used) { return limit - std::min(limit, used); }

// The room the memory limits of the process's job object leave (a sandbox, a service host or a
// build system may run the viewer in one; past a limit its allocations fail). UINT64_MAX when
// the process is in no job or its job sets none.
std::uint64_t jobMemoryRoom() {
    std::uint64_t room = UINT64_MAX;
    BOOL inJob = FALSE;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    // A null handle is the job the calling process is in.
    if (!::IsProcessInJob(::GetCurrentProcess(), nullptr, &inJob) || !inJob ||
        !::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job, nullptr)) {
        return room;
    }
    const DWORD flags = job.BasicLimitInformation.LimitFlags;
    if (!(flags & (JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_JOB_MEMORY))) return room;
    // Both limits are on committed memory.
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    const bool ownKnown = ::GetProcessMemoryInfo(::GetCurrentProcess(),
                                                 reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    const std::uint64_t own = ownKnown ? counters.PrivateUsage : 0;
    if (flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) room = std::min(room, roomUnder(job.ProcessMemoryLimit, own));
    if (flags & JOB_OBJECT_LIMIT_JOB_MEMORY) {
        // The system tells only the job's peak: alone in its job, the process's own commit is the
        // job's; with others, the peak, which is never less than what they hold now.
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        const bool alone = ownKnown &&
                           ::QueryInformationJobObject(nullptr, JobObjectBasicAccountingInformation, &accounting,
                                                       sizeof accounting, nullptr) &&
                           accounting.ActiveProcesses == 1;
        room = std::min(room, roomUnder(job.JobMemoryLimit, alone ? own : job.PeakJobMemoryUsed));
    }
    return room;
}

}  // namespace

std::uint64_t availableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    std::uint64_t least = ::GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : UINT64_MAX;
    least = std::min(least, jobMemoryRoom());
    // 0 means unknown: a limit with nothing left is told as 1 byte.
    if (least == UINT64_MAX) return 0;
    return std::max<std::uint64_t>(least, 1);
}

}  // namespace glimmora::os
