// The worker beside the window's thread: one job at a time, handed over by post and taken back by
// wait. Nothing here sleeps or measures time: a job that must still be running when the test
// looks waits for a promise the test keeps.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "base/worker.h"

namespace glimmora {
namespace {

TEST(Worker, InlineRunsEachJobAtOnceOnTheCallersThread) {
    Worker worker;
    worker.setMode(Worker::Mode::Inline);
    std::thread::id ranOn;
    worker.post([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(worker.busy());
}

// Held keeps a job until someone waits for it, and a new post first runs the one held.
TEST(Worker, HeldRunsAJobOnlyWhenWaitedForAndAPostRunsTheOneBefore) {
    Worker worker;
    worker.setMode(Worker::Mode::Held);
    std::vector<int> ran;
    worker.post([&] { ran.push_back(1); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(worker.busy());
    worker.post([&] { ran.push_back(2); });
    EXPECT_EQ(ran, (std::vector<int>{1}));
    std::thread::id ranOn;
    worker.post([&] { ranOn = std::this_thread::get_id(); });
    worker.wait();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(worker.busy());
    worker.wait();  // nothing left: returns at once
}

// On its thread a job's writes, plain memory, are the caller's to read once wait has returned.
TEST(Worker, AJobRunsOnTheWorkersThreadAndItsWritesAreSeenAfterWait) {
    Worker worker;
    std::thread::id ranOn;
    std::vector<int> written;
    worker.post([&] {
        ranOn = std::this_thread::get_id();
        for (int i = 0; i < 1000; ++i) written.push_back(i);
    });
    worker.wait();
    EXPECT_NE(ranOn, std::this_thread::get_id());
    ASSERT_EQ(written.size(), 1000u);
    EXPECT_EQ(written.back(), 999);
    EXPECT_FALSE(worker.busy());
}

TEST(Worker, JobsRunOneAtATimeInTheOrderPosted) {
    Worker worker;
    std::vector<int> ran;  // written by the jobs alone, read after the wait
    for (int i = 0; i < 20; ++i) worker.post([&ran, i] { ran.push_back(i); });
    worker.wait();
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i);
    EXPECT_EQ(ran, expected);
}

// Busy from the post until the job is over; a post waits for the job before it.
TEST(Worker, BusyWhileAJobRunsAndUntilItEnds) {
    Worker worker;
    EXPECT_FALSE(worker.busy());
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    bool first = false, second = false;
    worker.post([&] {
        open.wait();
        first = true;
    });
    EXPECT_TRUE(worker.busy());
    std::thread opener([&] { gate.set_value(); });
    worker.post([&] { second = first; });  // runs only once the first has ended
    worker.wait();
    opener.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(worker.busy());
}

// Stop waits for the job that runs and ends the thread; a later post starts a new one.
TEST(Worker, StopWaitsForTheRunningJobAndAPostAfterwardsStartsAgain) {
    Worker worker;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    bool finished = false;
    std::thread::id before;
    worker.post([&] {
        before = std::this_thread::get_id();
        open.wait();
        finished = true;
    });
    std::thread opener([&] { gate.set_value(); });
    worker.stop();
    opener.join();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(worker.busy());
    worker.stop();  // twice is harmless

    std::thread::id after;
    worker.post([&] { after = std::this_thread::get_id(); });
    worker.wait();
    EXPECT_NE(after, std::this_thread::get_id());
    EXPECT_NE(after, std::thread::id());
    EXPECT_NE(before, std::thread::id());
}

// A call kept while a job is posted or running is made once, after the job's end and before a
// wait returns; one asked of an idle worker is refused and never made, and an empty call forgets
// the one kept. The window's wait for the photo decoding ahead depends on each: a wake lost or
// one too many.
TEST(Worker, ACallKeptWhileBusyIsMadeOnceAfterTheJobEnds) {
    struct Case {
        const char* what;
        Worker::Mode mode;
        bool forgotten;  // an empty call follows the one kept
    } cases[] = {
        {"on the thread, the job still running", Worker::Mode::Thread, false},
        {"held until waited for", Worker::Mode::Held, false},
        {"inline: the job has ended at its post", Worker::Mode::Inline, false},
        {"forgotten, on the thread", Worker::Mode::Thread, true},
        {"forgotten, held", Worker::Mode::Held, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Worker worker;
        worker.setMode(c.mode);
        int calls = 0;
        EXPECT_FALSE(worker.callWhenIdle([&] { ++calls; }));  // nothing posted yet

        std::promise<void> gate;
        std::shared_future<void> open = gate.get_future().share();
        bool jobEnded = false, endedBeforeTheCall = false;
        worker.post([&] {
            if (c.mode == Worker::Mode::Thread) open.wait();
            jobEnded = true;
        });
        const bool kept = worker.callWhenIdle([&] {
            ++calls;
            endedBeforeTheCall = jobEnded;
        });
        EXPECT_EQ(kept, c.mode != Worker::Mode::Inline);
        if (c.forgotten) {
            EXPECT_EQ(worker.callWhenIdle({}), kept);
        }
        std::thread opener([&] { gate.set_value(); });
        worker.wait();
        opener.join();
        const int expected = kept && !c.forgotten ? 1 : 0;
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(endedBeforeTheCall, expected == 1);
        // Made once: the next job's end, asked for nothing, makes no call.
        worker.post([] {});
        worker.wait();
        EXPECT_EQ(calls, expected);
    }
}

TEST(Worker, ADestroyedWorkerHasRunWhatWasPosted) {
    bool ran = false;
    {
        Worker worker;
        worker.post([&] { ran = true; });
    }
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace glimmora
