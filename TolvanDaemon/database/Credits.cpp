#include "TolvanDaemon/database/Credits.h"

namespace tolvan {

bool Credits::take() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (isClosed()) return false;
        // Waiting in slices keeps a producer whose reader vanished from
        // blocking its session's queue for longer than one slice.
        if (changed_.wait_for(lock, kSlice, [this] { return available_ > 0 || isClosed(); }) && available_ > 0 &&
            !isClosed()) {
            --available_;
            return true;
        }
    }
}

void Credits::give() {
    {
        std::scoped_lock lock(mutex_);
        ++available_;
    }
    changed_.notify_one();
}

void Credits::close() {
    {
        std::scoped_lock lock(mutex_);
        closed_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
}

int Credits::available() const {
    std::scoped_lock lock(mutex_);
    return available_;
}

}  // namespace tolvan
