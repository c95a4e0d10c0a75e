#pragma once
// A clock that only moves when a test moves it. Thread-safe.

#include <atomic>
#include <cstdint>

#include "TolvanCore/io/Clock.h"

namespace tolvan::testing {

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t startMillis = 1'700'000'000'000) : millis_(startMillis) {}
    Timestamp now() const override { return Timestamp{millis_.load()}; }
    void advance(std::int64_t millis) { millis_ += millis; }
    void set(Timestamp t) { millis_ = t.millisSinceEpoch; }

private:
    std::atomic<std::int64_t> millis_;
};

}  // namespace tolvan::testing
