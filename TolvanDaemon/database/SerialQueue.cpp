#include "TolvanDaemon/database/SerialQueue.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace tolvan {

struct SerialQueue::EndedThreads {
    // A child made by fork copies the list but not the threads in it.
    const pid_t owner = ::getpid();
    std::mutex mutex;
    // guarded by mutex
    std::vector<std::pair<std::thread, std::shared_ptr<State>>> threads;
};

SerialQueue::SerialQueue(std::string name) : state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_] { drain(state); });
    threadId_ = thread_.get_id();
    // The kernel keeps at most 15 characters of a thread's name.
    name.resize(std::min<std::size_t>(name.size(), 15));
    pthread_setname_np(thread_.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::scoped_lock lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    if (!isCurrent()) {
        thread_.join();
        return;
    }
    // The thread is running this very task and cannot join itself. It holds
    // its own reference to the state and ends once the task returns; the
    // next queue that ends this way, or the exit, joins it. Left detached,
    // it could still be running its thread-local clean-up while the process
    // exits.
    {
        EndedThreads& ended = endedThreads();
        std::scoped_lock lock(ended.mutex);
        ended.threads.emplace_back(std::move(thread_), state_);
    }
    joinEnded(false);
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::scoped_lock lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->changed.notify_one();
}

void SerialQueue::joinEndedThreads() { joinEnded(true); }

SerialQueue::EndedThreads& SerialQueue::endedThreads() {
    // Never destroyed: queues may still end while static objects are torn
    // down at exit. The exit handler joins what is left instead.
    static EndedThreads* const ended = [] {
        auto* made = new EndedThreads;
        std::atexit([] { joinEndedThreads(); });
        return made;
    }();
    return *ended;
}

void SerialQueue::joinEnded(bool all) {
    EndedThreads& ended = endedThreads();
    std::vector<std::thread> joining;
    {
        std::scoped_lock lock(ended.mutex);
        if (ended.owner != ::getpid()) return;
        std::vector<std::pair<std::thread, std::shared_ptr<State>>> kept;
        for (auto& entry : ended.threads) {
            bool drained = false;
            {
                std::scoped_lock stateLock(entry.second->mutex);
                drained = entry.second->drained;
            }
            const bool self = entry.first.get_id() == std::this_thread::get_id();
            if (!self && (all || drained)) joining.push_back(std::move(entry.first));
            else kept.push_back(std::move(entry));
        }
        ended.threads = std::move(kept);
    }
    // Outside the lock: a thread that still runs its last tasks may end
    // another queue meanwhile.
    for (auto& thread : joining) thread.join();
}

void SerialQueue::drain(const std::shared_ptr<State>& state) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(state->mutex);
            state->changed.wait(lock, [&] { return !state->tasks.empty() || state->stopping; });
            if (state->tasks.empty()) {
                state->drained = true;
                return;
            }
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
    }
}

}  // namespace tolvan
