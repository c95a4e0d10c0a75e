#include "TolvanDaemon/http/WorkerPool.h"

#include <algorithm>

#include "TolvanDaemon/base/DetachedThread.h"

namespace tolvan {

WorkerPool::WorkerPool(std::size_t maxThreads, std::size_t maxQueued, std::chrono::milliseconds idleTime)
    : maxThreads_(std::max<std::size_t>(1, maxThreads)), maxQueued_(maxQueued), idleTime_(idleTime) {}

WorkerPool::~WorkerPool() { shutdown(); }

bool WorkerPool::trySubmit(std::function<void()> job) {
    {
        std::scoped_lock lock(mutex_);
        if (stopping_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(job));
        // Each waiting thread takes one job; a job beyond them gets a new
        // thread while the bound allows.
        if (queue_.size() > waiting_ && threads_.size() < maxThreads_) {
            threads_.emplace_front();
            const auto self = threads_.begin();
            try {
                // Starts once this lock is released, so `self` is in place.
                *self = std::thread([this, self] { runLoop(self); });
            } catch (const std::exception&) {
                // The system refused the thread: the job waits for one
                // that runs, or is refused as a full queue is when none does.
                threads_.erase(self);
                if (threads_.empty()) {
                    queue_.pop_back();
                    return false;
                }
            }
        }
    }
    wake_.notify_one();
    joinRetired();
    return true;
}

void WorkerPool::shutdown() {
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Once stopping, no thread starts and none moves itself to retired_, so
    // what is there now is all there is.
    std::vector<std::thread> all;
    {
        std::scoped_lock lock(mutex_);
        for (auto& t : threads_) all.push_back(std::move(t));
        threads_.clear();
        for (auto& t : retired_) all.push_back(std::move(t));
        retired_.clear();
    }
    // The threads end once the queue is empty.
    for (auto& t : all) {
        if (t.get_id() == std::this_thread::get_id()) {
            // Called from within a job: this thread is joined by a later
            // shutdown (the destructor's) on another thread.
            std::scoped_lock lock(mutex_);
            retired_.push_back(std::move(t));
        } else if (t.joinable()) {
            t.join();
        }
    }
}

std::size_t WorkerPool::threadCount() const {
    std::scoped_lock lock(mutex_);
    return threads_.size();
}

void WorkerPool::joinRetired() {
    std::vector<std::thread> done;
    {
        std::scoped_lock lock(mutex_);
        done.swap(retired_);
    }
    for (auto& t : done) t.join();
}

void WorkerPool::runLoop(Threads::iterator self) {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++waiting_;
            const bool woken = wake_.wait_for(lock, idleTime_, [this] { return stopping_ || !queue_.empty(); });
            --waiting_;
            if (queue_.empty()) {
                if (!woken || stopping_) {
                    // Idle for idleTime_, or the pool stops: this thread ends.
                    // A stopping pool joins it where it is; otherwise the
                    // next submit (or shutdown) joins it from retired_.
                    if (!stopping_) {
                        retired_.push_back(std::move(*self));
                        threads_.erase(self);
                    }
                    return;
                }
                continue;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // A job that throws ends itself, not the box.
        runGuarded("a request", job);
    }
}

}  // namespace tolvan
