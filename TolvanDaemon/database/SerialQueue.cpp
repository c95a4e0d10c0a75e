#include "TolvanDaemon/database/SerialQueue.h"

#include <pthread.h>

namespace tolvan {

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
    if (isCurrent())
        thread_.detach();  // the thread holds its own reference to the state
    else
        thread_.join();
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::scoped_lock lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->changed.notify_one();
}

void SerialQueue::drain(const std::shared_ptr<State>& state) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(state->mutex);
            state->changed.wait(lock, [&] { return !state->tasks.empty() || state->stopping; });
            if (state->tasks.empty()) return;
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
    }
}

}  // namespace tolvan
