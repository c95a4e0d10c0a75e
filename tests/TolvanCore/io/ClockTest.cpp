#include "TolvanCore/io/Clock.h"

#include <time.h>

#include <chrono>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

std::chrono::nanoseconds bootTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// BootClock reads the clock that keeps counting through a suspend (steady_clock
// reads CLOCK_MONOTONIC, which stops then): each reading falls between two
// direct readings of CLOCK_BOOTTIME, and it never goes back.
TEST(BootClock, ReadsTheClockThatCountsSuspends) {
    static_assert(std::chrono::is_clock_v<BootClock>);
    static_assert(BootClock::is_steady);
    BootClock::time_point last = BootClock::now();
    for (int i = 0; i < 1000; ++i) {
        const std::chrono::nanoseconds before = bootTime();
        const BootClock::time_point now = BootClock::now();
        const std::chrono::nanoseconds after = bootTime();
        ASSERT_LE(before, now.time_since_epoch());
        ASSERT_LE(now.time_since_epoch(), after);
        ASSERT_LE(last, now);
        last = now;
    }
}

}  // namespace
}  // namespace tolvan
