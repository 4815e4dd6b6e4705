// What the Windows OS module may take: the memory figure keeps within the limits of the process's
// job object.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/os.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::ScratchFolder;

// This test program started again, suspended, with `arguments`; ends it when it leaves.
class Child {
public:
    explicit Child(const std::string& arguments, const char* environment = nullptr) {
        char self[MAX_PATH];
        const DWORD n = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return;
        std::string line = "\"" + std::string(self) + "\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (environment) ::SetEnvironmentVariableA("GLIMMORA_TEST_JOB_REPORT", environment);
        started_ = ::CreateProcessA(self, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                                    &startup, &info_) != 0;
        if (environment) ::SetEnvironmentVariableA("GLIMMORA_TEST_JOB_REPORT", nullptr);
    }
    ~Child() {
        if (!started_) return;
        if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(info_.hProcess, 1);
        ::WaitForSingleObject(info_.hProcess, INFINITE);
        ::CloseHandle(info_.hThread);
        ::CloseHandle(info_.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return started_; }
    HANDLE process() const { return info_.hProcess; }
    DWORD id() const { return info_.dwProcessId; }
    // Lets it run to its end; its exit code.
    DWORD run() {
        ::ResumeThread(info_.hThread);
        ::WaitForSingleObject(info_.hProcess, INFINITE);
        DWORD code = 1;
        ::GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

// Run only inside the job the next test makes: writes the limits the system reports to this
// process and the memory figure to the file GLIMMORA_TEST_JOB_REPORT names.
TEST(AvailableMemory, DISABLED_ReportFromInsideAJob) {
    const char* report = std::getenv("GLIMMORA_TEST_JOB_REPORT");
    ASSERT_NE(report, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    ::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job, nullptr);
    FILE* out = std::fopen(report, "w");
    ASSERT_NE(out, nullptr);
    std::fprintf(out, "%lu %llu %llu\n", static_cast<unsigned long>(job.BasicLimitInformation.LimitFlags),
                 static_cast<unsigned long long>(job.ProcessMemoryLimit),
                 static_cast<unsigned long long>(os::availableMemory()));
    std::fclose(out);
}

// A process in a job whose processes may commit 256 MiB each is told no more than that.
TEST(AvailableMemory, AJobsMemoryLimitBinds) {
    ScratchFolder scratch;
    const std::string report = scratch / "report.txt";
    HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
    ASSERT_NE(job, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = SIZE_T(256) << 20;
    ASSERT_TRUE(::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits));
    DWORD code = 1;
    {
        Child child("--gtest_also_run_disabled_tests --gtest_filter=AvailableMemory.DISABLED_ReportFromInsideAJob",
                    report.c_str());
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(::AssignProcessToJobObject(job, child.process()));
        code = child.run();
    }
    ::CloseHandle(job);
    ASSERT_EQ(code, 0u);
    unsigned long flags = 0;
    unsigned long long limitSeen = 0;
    unsigned long long available = 0;
    FILE* in = std::fopen(report.c_str(), "r");
    ASSERT_NE(in, nullptr);
    const int read = std::fscanf(in, "%lu %llu %llu", &flags, &limitSeen, &available);
    std::fclose(in);
    ASSERT_EQ(read, 3);
    if (!(flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY)) {
        GTEST_SKIP() << "this system does not tell a process its job's limits (Wine reports none)";
    }
    EXPECT_EQ(limitSeen, 256ull << 20);
    EXPECT_GT(available, 0ull);
    EXPECT_LT(available, 256ull << 20);
}

}  // namespace
}  // namespace glimmora
