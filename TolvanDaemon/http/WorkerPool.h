#pragma once
// Threads that run blocking jobs (route handlers) from a bounded queue.
// Thread-safe. The pool starts with no thread and starts one whenever a job
// would otherwise wait while fewer than `maxThreads` exist, so it never runs
// less at once than a fixed pool of that size would: a job that waits for
// another job deadlocks no sooner. A thread that found nothing to do for
// `idleTime` ends. A full queue refuses the job instead of growing, so a
// flood of requests meets "busy" rather than unbounded memory.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvan {

class WorkerPool {
public:
    static constexpr std::chrono::milliseconds kDefaultIdleTime{std::chrono::seconds(30)};

    WorkerPool(std::size_t maxThreads, std::size_t maxQueued, std::chrono::milliseconds idleTime = kDefaultIdleTime);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when the queue is full or the pool has shut down.
    bool trySubmit(std::function<void()> job);

    // Runs what is queued, then joins the threads. Idempotent.
    void shutdown();

    // How many threads exist now (busy or waiting for work).
    std::size_t threadCount() const;

private:
    using Threads = std::list<std::thread>;
    void runLoop(Threads::iterator self);
    void joinRetired();

    const std::size_t maxThreads_;
    const std::size_t maxQueued_;
    const std::chrono::milliseconds idleTime_;
    std::condition_variable wake_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::size_t waiting_ = 0;           // threads waiting for a job
    Threads threads_;                   // every thread that has not ended
    std::vector<std::thread> retired_;  // ended on their own, still to be joined
};

}  // namespace tolvan
