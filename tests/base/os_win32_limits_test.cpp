// What the Windows OS module leaves behind and what it may take: a save removes the temporaries
// killed saves left, and the memory figure keeps within the limits of the process's job object.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The id of a process that has ended and whose every handle is closed.
DWORD endedProcessId() {
    Child child("--gtest_list_tests");
    if (!child.started()) return 0;
    ::TerminateProcess(child.process(), 0);
    return child.id();
}

// A save removes the temporaries that saves of the same file left when they were killed (their
// process is gone), and nothing else that lies beside it.
TEST(ReplacingAFile, RemovesTheTemporariesOfKilledSavesAndNothingElse) {
    ScratchFolder scratch;
    Child running("--gtest_list_tests");
    ASSERT_TRUE(running.started());
    const std::string live = std::to_string(running.id());
    const std::string dead = std::to_string(endedProcessId());
    ASSERT_NE(dead, "0");
    struct Case {
        std::string name;
        bool folder;
        bool removed;
    } cases[] = {
        {"Glimmora.ini." + dead + ".new", false, true},
        {"Glimmora.ini." + live + ".new", false, false},   // its save may be under way
        {"Exif.dta." + dead + ".new", false, false},       // another file's: its own save's
        {"Glimmora.ini.x" + dead + ".new", false, false},  // not a number
        {"Glimmora.ini.0" + dead + ".new", false, false},  // not as an id is written
        {"Glimmora.ini." + dead + ".new.bak", false, false},
        {"Glimmora.ini." + dead, false, false},
        {"Glimmora.ini..new", false, false},
    };
    const std::string target = scratch.write("one/Glimmora.ini", "old");
    for (const Case& c : cases) scratch.write("one/" + c.name, "stale");
    // A folder named like a temporary, beside a file of its own.
    const std::string otherTarget = scratch.write("two/Glimmora.ini", "old");
    const std::string folder = scratch.makeFolder("two/Glimmora.ini." + dead + ".new");

    ASSERT_TRUE(os::replaceFile(target.c_str(), "new", 3));
    ASSERT_TRUE(os::replaceFile(otherTarget.c_str(), "new", 3));
    EXPECT_EQ(testing::readFile(target), (std::vector<unsigned char>{'n', 'e', 'w'}));
    for (const Case& c : cases) EXPECT_EQ(testing::fileExists(scratch / ("one/" + c.name)), !c.removed) << c.name;
    EXPECT_TRUE(os::isDirectory(folder.c_str()));
}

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
