#pragma once
// A boot-clock time source that moves only when the test moves it, for the
// services that take their "now" as a function. Copies share one time, so a
// service keeps a copy while the test moves it. Thread-safe.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "TolvanCore/io/Clock.h"

namespace tolvan::testing {

class ManualBootClock {
public:
    explicit ManualBootClock(std::chrono::seconds start = std::chrono::seconds(1000))
        : seconds_(std::make_shared<std::atomic<std::int64_t>>(start.count())) {}

    BootClock::time_point operator()() const { return BootClock::time_point(std::chrono::seconds(seconds_->load())); }
    void advance(std::chrono::seconds by) { *seconds_ += by.count(); }

private:
    std::shared_ptr<std::atomic<std::int64_t>> seconds_;
};

}  // namespace tolvan::testing
