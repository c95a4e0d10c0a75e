/*
 * Reads the kernel's boot-time clock and turns instants of a possibly fake steady clock into real
 * ones.
 */
#include "TolvanCore/io/Clock.h"

#include <time.h>

#include <algorithm>

namespace tolvan {

Clock::Steady::time_point Clock::wakeAt(Steady::time_point at) const {
    // With the fake clock at 10 s, 15 s gives real now plus 5 s; a past instant gives now.
    const Steady::duration left = at - steadyNow();
    return Steady::now() + std::max(left, Steady::duration::zero());
}

const SystemClock& SystemClock::shared() {
    static const SystemClock clock;
    return clock;
}

BootClock::time_point BootClock::now() noexcept {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return time_point(duration(static_cast<rep>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec));
}

}  // namespace tolvan
