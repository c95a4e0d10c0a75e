#pragma once
// The real continuous clock moved on by the test, for code that waits on a
// thread of its own against real time (a sweeper) while the test makes time
// pass at once. Thread-safe.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "TolvanSymbols/grammar/ContinuousClock.h"

namespace tolvan::testing {

class MovedClock {
public:
    ContinuousInstant now() const { return ContinuousClock::now() + std::chrono::nanoseconds(ahead_.load()); }
    void moveOn(ContinuousClock::duration d) { ahead_ += std::chrono::nanoseconds(d).count(); }
    void moveBack() { ahead_ = 0; }

private:
    std::atomic<std::int64_t> ahead_{0};
};

}  // namespace tolvan::testing
