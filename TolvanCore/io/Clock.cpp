#include "TolvanCore/io/Clock.h"

#include <time.h>

namespace tolvan {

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
