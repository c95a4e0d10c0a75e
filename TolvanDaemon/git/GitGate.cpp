/*
 * Admits callers per key by counting slots and queueing the rest. enter takes a free slot or
 * sleeps; leave passes its slot to the front waiter, and lowers the count only when nobody waits.
 */
#include "TolvanDaemon/git/GitGate.h"

namespace tolvan {

void GitGate::enter(const std::string& key) {
    std::unique_lock lock(mutex_);
    int& count = running_[key];
    if (count < limit_) {
        ++count;
        return;
    }
    // Lives on the blocked caller's stack. The queued pointer stays valid because leave removes it
    // before setting the flag that lets enter return.
    Waiter me;
    waiting_[key].push_back(&me);
    admitted_.wait(lock, [&] { return me.admitted; });
}

void GitGate::leave(const std::string& key) {
    std::scoped_lock lock(mutex_);
    if (auto w = waiting_.find(key); w != waiting_.end()) {
        // The slot passes to the oldest waiter; the count stays as it is.
        Waiter* next = w->second.front();
        w->second.pop_front();
        if (w->second.empty()) waiting_.erase(w);
        next->admitted = true;
        // All keys share one condition variable, so waking a single thread could pick one whose
        // flag is still false.
        admitted_.notify_all();
        return;
    }
    auto it = running_.find(key);
    if (it == running_.end()) return;
    if (--it->second <= 0) running_.erase(it);
}

int GitGate::running(const std::string& key) const {
    std::scoped_lock lock(mutex_);
    const auto it = running_.find(key);
    return it == running_.end() ? 0 : it->second;
}

int GitGate::waiting(const std::string& key) const {
    std::scoped_lock lock(mutex_);
    const auto it = waiting_.find(key);
    return it == waiting_.end() ? 0 : static_cast<int>(it->second.size());
}

bool GitGate::idle() const {
    std::scoped_lock lock(mutex_);
    return running_.empty() && waiting_.empty();
}

GitGate& GitGate::git() {
    // Never destroyed, so threads still running at process exit can use it.
    static GitGate* const gate = new GitGate(4);
    return *gate;
}

GitGate& GitGate::stash() {
    static GitGate* const gate = new GitGate(1);
    return *gate;
}

}  // namespace tolvan
