#pragma once
// The real clock: precise single-shot timers for sleeps, the monotonic and
// boot-time clocks for instants. GUI thread only (its timers need the loop).

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

class SteadyClock final : public Clock {
public:
    Instant now() const override;
    Instant continuousNow() const override;
    WallTime wallNow() const override;
    using Clock::sleep;
    QCoro::Task<bool> sleep(Duration d, CancelToken token) override;
};

}  // namespace tolvan::ui
