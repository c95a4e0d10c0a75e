#pragma once
// Time as the desktop's models read it: instants for timers and waits, the
// wall clock for dates, and sleeps that a cancelled token ends early.
// Production uses SteadyClock, tests ManualClock. GUI thread only.

#include <chrono>

#include <QCoroTask>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanUI/models/runtime/CancelToken.h"

namespace tolvan::ui {

class Clock {
public:
    using Duration = std::chrono::milliseconds;
    // Time since an arbitrary origin; only differences mean something.
    using Instant = std::chrono::nanoseconds;
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;

    // Never goes back; stands still while the computer sleeps.
    virtual Instant now() const = 0;
    // Never goes back and keeps counting while the computer sleeps: for waits
    // meant in real time (a fetch every 10 minutes).
    virtual Instant continuousNow() const = 0;
    virtual WallTime wallNow() const = 0;
    // The wall clock as the records' timestamp, in whole milliseconds.
    Timestamp wallStamp() const {
        return Timestamp::fromMillis(
            std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count());
    }

    // Resumes after `d` with true, or with false as soon as `token` is
    // cancelled (also when it already was). Always resumes from the event
    // loop, never inside the call or inside cancel().
    virtual QCoro::Task<bool> sleep(Duration d, CancelToken token) = 0;
    QCoro::Task<bool> sleep(Duration d) { return sleep(d, CancelToken()); }
};

}  // namespace tolvan::ui
