/*
 * Reads the kernel's boot-time clock, which counts suspended time, and joins seconds and
 * nanoseconds into one value.
 */
#include "TolvanSymbols/grammar/ContinuousClock.h"

#include <time.h>

namespace tolvan {

ContinuousClock::time_point ContinuousClock::now() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace tolvan
