#pragma once
// A once-only mark shared between threads: it only ever goes from false to
// true. Whoever raises it first learns so from the answer, which is how a run
// cancels its statement at most once. Thread-safe.

#include <atomic>

namespace tolvan {

class Flag {
public:
    Flag() = default;
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

    // Sets the mark; answers whether it was set before.
    bool exchange() noexcept { return value_.exchange(true, std::memory_order_relaxed); }
    bool isSet() const noexcept { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> value_{false};
};

}  // namespace tolvan
