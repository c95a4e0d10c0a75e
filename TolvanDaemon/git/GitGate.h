#pragma once
// Bounds how many callers are inside one piece of Git work per key: at most
// `limit` at once, later callers waiting in arrival order. A leaving caller
// hands its slot straight to the oldest waiter of the same key, so nobody
// overtakes; different keys never wait on each other. Thread-safe; enter
// blocks the calling thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace tolvan {

class GitGate {
public:
    explicit GitGate(int limit) : limit_(limit) {}
    GitGate(const GitGate&) = delete;
    GitGate& operator=(const GitGate&) = delete;

    // Returns once the caller holds a slot of `key`. No time limit.
    void enter(const std::string& key);
    // Gives one slot of `key` back; pairs with exactly one enter.
    void leave(const std::string& key);

    // Slots in use and callers waiting for `key`, for tests and diagnostics.
    int running(const std::string& key) const;
    int waiting(const std::string& key) const;
    bool idle() const;

    // Every git run: four processes per checkout path.
    static GitGate& git();
    // The Git service's stash work: one at a time per repository.
    static GitGate& stash();

    // Holds a slot for a scope.
    class Slot {
    public:
        Slot(GitGate& gate, std::string key) : gate_(gate), key_(std::move(key)) { gate_.enter(key_); }
        ~Slot() { gate_.leave(key_); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        GitGate& gate_;
        std::string key_;
    };

private:
    struct Waiter {
        bool admitted = false;
    };

    const int limit_;
    mutable std::mutex mutex_;
    std::condition_variable admitted_;
    // guarded by mutex_
    std::map<std::string, int> running_;                  // present only while above 0
    std::map<std::string, std::deque<Waiter*>> waiting_;  // present only while not empty
};

}  // namespace tolvan
