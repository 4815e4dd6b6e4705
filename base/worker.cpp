#include "base/worker.h"

#include <chrono>
#include <utility>

namespace glimmora {

void Worker::post(std::function<void()> job) {
    if (mode_ == Mode::Inline) {
        job();
        return;
    }
    wait();
    if (mode_ == Mode::Held) {
        job_ = std::move(job);
        return;
    }
    std::unique_lock lock(mutex_);
    job_ = std::move(job);
    if (!thread_.joinable()) {
        quitting_ = false;
        thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void Worker::wait() {
    if (mode_ == Mode::Held) {
        std::function<void()> job = std::exchange(job_, nullptr);
        if (job) job();
        if (std::function<void()> call = std::exchange(whenIdle_, nullptr)) call();
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_ && !running_; });
}

bool Worker::waitFor(int milliseconds) {
    if (mode_ == Mode::Held) return !job_;
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !job_ && !running_; });
}

bool Worker::busy() {
    std::unique_lock lock(mutex_);
    return job_ || running_;
}

bool Worker::callWhenIdle(std::function<void()> call) {
    std::unique_lock lock(mutex_);
    const bool busy = job_ || running_;
    whenIdle_ = busy ? std::move(call) : nullptr;
    return busy;
}

void Worker::stop() {
    wait();
    {
        std::unique_lock lock(mutex_);
        quitting_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void Worker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return job_ || quitting_; });
        if (!job_) return;
        std::function<void()> job = std::exchange(job_, nullptr);
        running_ = true;
        lock.unlock();
        job();
        job = nullptr;  // what the job holds goes before the window's thread may look
        lock.lock();
        running_ = false;
        // Under the lock that callWhenIdle takes: kept before this moment, the call is made now.
        if (std::function<void()> call = std::exchange(whenIdle_, nullptr)) call();
        changed_.notify_all();
    }
}

}  // namespace glimmora
