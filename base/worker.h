#pragma once
// One thread beside the window's that runs one job at a time, for work done ahead of the user.
// The window's thread hands a job over with `post` and waits for it with `wait`; whatever the job
// writes belongs to it from the post until the wait has returned.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace glimmora {

class Worker {
public:
    // How jobs run. Tests choose Inline (a post runs its job at once, on the caller's thread) or
    // Held (a post only keeps the job; `wait` runs it on the caller's thread), so that nothing in
    // them depends on timing.
    enum class Mode { Thread, Inline, Held };

    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { stop(); }

    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }
    // Runs `job` once the previous one has ended; the thread starts at the first post.
    void post(std::function<void()> job);
    // Returns once no job is running or waiting.
    void wait();
    // Waits at most `milliseconds` for the jobs to end; true when none is running or waiting. In
    // Held mode it runs nothing and answers false while a job is kept: the test runs it with
    // `wait` when it chooses.
    bool waitFor(int milliseconds);
    // Waits, then ends the thread; a later post starts a new one.
    void stop();
    // True while a job is posted and not yet over.
    bool busy();
    // When a job is posted and not yet over, keeps `call`, made once it has ended (under the
    // worker's lock, before a wait or busy() can find the worker idle), and answers true. When none
    // is, keeps nothing and answers false: the jobs have ended already. So a caller that finds the
    // worker busy is always called, and one that finds it idle never needs to be. One call is kept
    // at a time; an empty one forgets it. The call runs on the worker's thread (Held: on the thread
    // that waits) and must not use the worker.
    bool callWhenIdle(std::function<void()> call);

private:
    void run();

    Mode mode_ = Mode::Thread;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;  // posted and not yet started
    std::function<void()> whenIdle_;  // callWhenIdle's, kept only while a job is posted or running
    bool running_ = false;       // a job is running on the thread
    bool quitting_ = false;
    std::thread thread_;
};

}  // namespace glimmora
