#pragma once
// A clock that only moves when a test moves it. Both sides move together as
// time passing would; stepWall() steps the wall side alone, as an
// administrator or the time service steps a real clock. Thread-safe.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "TolvanCore/io/Clock.h"

namespace tolvan::testing {

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t startMillis = 1'700'000'000'000) : millis_(startMillis) {}
    Timestamp now() const override { return Timestamp{millis_.load()}; }
    Steady::time_point steadyNow() const override {
        return Steady::time_point(std::chrono::milliseconds(steadyMillis_.load()));
    }
    void advance(std::int64_t millis) {
        millis_ += millis;
        steadyMillis_ += millis;
    }
    // Moves both sides by the distance from now to `t`.
    void set(Timestamp t) { advance(t.millisSinceEpoch - millis_.load()); }
    void stepWall(std::int64_t millis) { millis_ += millis; }

private:
    std::atomic<std::int64_t> millis_;
    std::atomic<std::int64_t> steadyMillis_{1'000'000};
};

// The real clocks with the wall side stepped by the test: for a test that
// shows a real wait on a condition variable keeps its length while the wall
// clock steps. Thread-safe.
class SteppedWallClock final : public Clock {
public:
    Timestamp now() const override { return Timestamp{Timestamp::now().millisSinceEpoch + offset_.load()}; }
    void stepWall(std::int64_t millis) { offset_ += millis; }

private:
    std::atomic<std::int64_t> offset_{0};
};

inline constexpr std::int64_t kDayMillis = 86'400'000;

}  // namespace tolvan::testing
