#pragma once
// A fixed set of threads that run blocking jobs (route handlers) from a
// bounded queue. Thread-safe. A full queue refuses the job instead of growing,
// so a flood of requests meets "busy" rather than unbounded memory.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvan {

class WorkerPool {
public:
    WorkerPool(std::size_t threads, std::size_t maxQueued);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when the queue is full or the pool has shut down.
    bool trySubmit(std::function<void()> job);

    // Runs what is queued, then joins the threads. Idempotent.
    void shutdown();

private:
    void runLoop();

    const std::size_t maxQueued_;
    std::condition_variable wake_;
    std::mutex mutex_;
    // guarded by mutex_
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;

    std::vector<std::thread> threads_;
};

}  // namespace tolvan
