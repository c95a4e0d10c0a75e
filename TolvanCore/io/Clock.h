#pragma once
// The one source of "now" for services and stores, so tests can move time by
// hand instead of sleeping. Implementations must be thread-safe.
//
// It has two sides. The wall side (now()) is what is stored and shown; an
// administrator or the time service may step it by a day either way. The
// steady side (steadyNow()) never steps: every wait, deadline, expiry and
// window counts on it, so a stepped clock neither holds a wait open for a
// day nor ends it at once.

#include <chrono>
#include <cstdint>
#include <ratio>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

// Both sides of a clock read at one moment: the wall side to store or show,
// the steady side to age by.
struct ClockReading {
    Timestamp wall;
    std::int64_t steadyMillis = 0;
};

class Clock {
public:
    using Steady = std::chrono::steady_clock;

    virtual ~Clock() = default;
    virtual Timestamp now() const = 0;
    virtual Steady::time_point steadyNow() const { return Steady::now(); }
    // The steady side in milliseconds from its own origin: only differences count.
    std::int64_t steadyMillis() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(steadyNow().time_since_epoch()).count();
    }

    ClockReading read() const { return {now(), steadyMillis()}; }

    // The instant of the real steady clock at which this clock's steady side
    // reaches `at`: what a condition variable or a timer waits until. A fake
    // clock's steady side stands still, so its waits run for what is left.
    Steady::time_point wakeAt(Steady::time_point at) const;

    // The steady side at `at`, a wall instant the caller has just read from
    // this clock or placed some way from it: its distance from the wall's
    // now carries over. Asked as of now, it is the steady now, whatever the
    // wall did since; asked as of an hour ahead (a sweep run early), an
    // hour past it. For callers that name their moment on the wall side.
    std::int64_t steadyMillisAt(Timestamp at) const {
        return steadyMillis() + (at.millisSinceEpoch - now().millisSinceEpoch);
    }
};

class SystemClock final : public Clock {
public:
    Timestamp now() const override { return Timestamp::now(); }
    static const SystemClock& shared();
};

// A monotonic std::chrono clock that keeps counting while the machine is
// suspended (CLOCK_BOOTTIME); std::chrono::steady_clock stops then. Ages that
// span a user's idle time (how long a result went unread, how long a
// session sat idle) run on it, so a night in suspend counts as a night.
// Short waits within one call may stay on steady_clock.
struct BootClock {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<BootClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

}  // namespace tolvan
