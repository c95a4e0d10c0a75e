/*
 * Pairs a counter with one-shot listeners under one mutex in a shared State. A caller reads
 * generation(), looks at its own state, then passes that value to listen() or wait(); both compare
 * it with the counter under the lock, so a change in between is seen at once.
 */
#include "TolvanDaemon/http/ChangeNotice.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

namespace tolvan {

struct ChangeNotice::State {
    mutable std::mutex mutex;
    std::condition_variable_any changed;
    // guarded by mutex
    std::uint64_t generation = 0;
    std::list<std::function<void()>> listeners;
};

ChangeNotice::ChangeNotice() : state_(std::make_shared<State>()) {}

std::uint64_t ChangeNotice::generation() const {
    std::scoped_lock lock(state_->mutex);
    return state_->generation;
}

void ChangeNotice::notify() const {
    std::list<std::function<void()>> heard;
    {
        std::scoped_lock lock(state_->mutex);
        ++state_->generation;
        // Taking the whole list in the same locked step as the increment means a listener is
        // called at most once, and later ones wait for the next change.
        heard.swap(state_->listeners);
    }
    state_->changed.notify_all();
    for (auto& listener : heard)
        if (listener) listener();
}

std::shared_ptr<void> ChangeNotice::listen(std::uint64_t seen, std::function<void()> heard) const {
    std::unique_lock lock(state_->mutex);
    if (state_->generation != seen) {
        lock.unlock();
        heard();
        return nullptr;
    }
    // A list iterator stays valid while other entries come and go, so the handle can erase exactly
    // its own.
    const auto entry = state_->listeners.insert(state_->listeners.end(), std::move(heard));
    // The handle keeps the state, so a notice dropped first leaves nothing dangling.
    return std::shared_ptr<void>(nullptr, [state = state_, entry, seen](void*) {
        std::scoped_lock lock(state->mutex);
        // Past `seen`, notify() has taken the entry out of the list already.
        if (state->generation == seen) state->listeners.erase(entry);
    });
}

bool ChangeNotice::wait(std::uint64_t seen, std::chrono::steady_clock::time_point until, std::stop_token stop) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_until(lock, stop, until, [&] { return state_->generation != seen; });
}

}  // namespace tolvan
