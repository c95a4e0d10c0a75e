/*
 * Keeps pending tasks ordered by due time and runs them on one worker thread, which sleeps until
 * the earliest is due. Scheduling and stopping wake it to look at the queue again; cancelling just
 * removes the entry.
 */
#include "TolvanDaemon/util/DelayedTasks.h"

#include "TolvanDaemon/base/DetachedThread.h"

namespace tolvan {

DelayedTasks& DelayedTasks::shared() {
    // Never destroyed: cancel threads of sessions may still schedule while
    // the process exits.
    static DelayedTasks* tasks = new DelayedTasks();
    return *tasks;
}

// The thread can start here because thread_ is declared after everything loop() uses.
DelayedTasks::DelayedTasks() : thread_([this] { loop(); }) {}

DelayedTasks::~DelayedTasks() {
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

DelayedTasks::Id DelayedTasks::after(std::chrono::milliseconds delay, std::function<void()> task) {
    Id id = 0;
    {
        std::scoped_lock lock(mutex_);
        id = next_++;
        tasks_.emplace(Clock::now() + delay, std::make_pair(id, std::move(task)));
    }
    // The new task may be due before the one the worker sleeps for: 50 ms against 5 s, say.
    changed_.notify_all();
    return id;
}

void DelayedTasks::cancel(Id id) {
    std::scoped_lock lock(mutex_);
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
        if (it->second.first == id) {
            tasks_.erase(it);
            return;
        }
    }
}

void DelayedTasks::loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto due = tasks_.begin()->first;
        if (Clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        // Taken out before unlocking, so cancel() no longer finds it and the task may itself call
        // after() or cancel().
        std::function<void()> task = std::move(tasks_.begin()->second.second);
        tasks_.erase(tasks_.begin());
        lock.unlock();
        // A task that throws ends itself, never the thread (and the box).
        runGuarded("a delayed task", task);
        lock.lock();
    }
}

}  // namespace tolvan
