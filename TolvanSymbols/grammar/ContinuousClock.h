#pragma once
// The clock of the grammars' last use and of the sweeper: monotonic and still
// counting while the machine sleeps, so a grammar idle over a suspend counts
// as idle for that time too.

#include <chrono>

namespace tolvan {

struct ContinuousClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ContinuousClock, duration>;
    static time_point now();
};

using ContinuousInstant = ContinuousClock::time_point;

}  // namespace tolvan
