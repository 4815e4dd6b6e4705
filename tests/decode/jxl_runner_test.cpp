// The JPEG XL library's thread pool behind the cancel flag: a flag raised while a run is under way
// stops the tasks not yet started and fails the run, so a decode that lasts seconds inside one
// call to the library still gives up soon.
#include <gtest/gtest.h>
#include <jxl/thread_parallel_runner.h>

#include <atomic>
#include <memory>

#include "decode/jxl_runner.h"

namespace glimmora {
namespace {

constexpr std::size_t kWorkers = 2;
constexpr std::uint32_t kTasks = 10000;

struct Tasks {
    std::atomic<std::uint32_t> ran{0};
    std::atomic<bool>* raiseOnFirst = nullptr;  // raised by the first task to run
};

int noInit(void*, std::size_t) { return 0; }

void countTask(void* opaque, std::uint32_t, std::size_t) {
    auto* tasks = static_cast<Tasks*>(opaque);
    if (tasks->ran.fetch_add(1) == 0 && tasks->raiseOnFirst) tasks->raiseOnFirst->store(true);
}

struct PoolFreer {
    void operator()(void* p) const { JxlThreadParallelRunnerDestroy(p); }
};

TEST(JxlRunner, WithTheFlagDownEveryTaskRunsOnce) {
    std::unique_ptr<void, PoolFreer> pool(JxlThreadParallelRunnerCreate(nullptr, kWorkers));
    std::atomic<bool> cancel{false};
    CancellableRunner runner{pool.get(), &cancel};
    Tasks tasks;
    EXPECT_EQ(runUnlessCancelled(&runner, &tasks, noInit, countTask, 0, kTasks), 0);
    EXPECT_EQ(tasks.ran.load(), kTasks);
}

TEST(JxlRunner, AFlagRaisedDuringARunStopsTheTasksNotStartedAndFailsIt) {
    std::unique_ptr<void, PoolFreer> pool(JxlThreadParallelRunnerCreate(nullptr, kWorkers));
    std::atomic<bool> cancel{false};
    CancellableRunner runner{pool.get(), &cancel};
    Tasks tasks;
    tasks.raiseOnFirst = &cancel;
    EXPECT_NE(runUnlessCancelled(&runner, &tasks, noInit, countTask, 0, kTasks), 0);
    // The first task, and at most one a worker had begun when the flag went up.
    EXPECT_LE(tasks.ran.load(), 1 + kWorkers);

    // A later run with the flag up starts nothing.
    tasks.ran = 0;
    EXPECT_NE(runUnlessCancelled(&runner, &tasks, noInit, countTask, 0, kTasks), 0);
    EXPECT_EQ(tasks.ran.load(), 0u);
}

}  // namespace
}  // namespace glimmora
