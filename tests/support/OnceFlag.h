#pragma once
// A flag set once by one thread and waited for by another, with a deadline
// that only a hang reaches: tests wait on events, never on sleeps.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tolvan::testing {

class OnceFlag {
public:
    void set() {
        {
            std::scoped_lock lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    // False when the deadline passed first.
    bool wait(std::chrono::seconds deadline = std::chrono::seconds(60)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, deadline, [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace tolvan::testing
