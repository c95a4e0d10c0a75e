#pragma once
// Tells those who wait for a change that one happened, without a thread of
// theirs waiting for it: a counter that each change raises, and listeners
// called once at the next change. A long poll reads the counter before it
// looks at the state it waits on, and listens from that value, so a change
// made in between is never missed. Copies share one notice. Thread-safe.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

namespace tolvan {

class ChangeNotice {
public:
    ChangeNotice();

    std::uint64_t generation() const;
    // Raises the counter and calls every listener (outside the lock, on
    // this thread), each once.
    void notify() const;

    // Calls `heard` once at the first change past `seen`: at once, on this
    // thread, when there was one already. Dropping the handle stops the
    // listening; a call that had begun may still end after it. `heard` must
    // be quick and must not call back into the notice.
    [[nodiscard]] std::shared_ptr<void> listen(std::uint64_t seen, std::function<void()> heard) const;

    // For a caller that may block: true once the counter has moved past
    // `seen`, false at `until` or on a stop request.
    bool wait(std::uint64_t seen, std::chrono::steady_clock::time_point until, std::stop_token stop = {}) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tolvan
