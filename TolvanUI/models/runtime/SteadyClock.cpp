/*
 * Reads the system's clocks, and builds a cancellable sleep from a timer and a shared Wakeup.
 * Timeout and cancellation both fire that wakeup; the first decides the result, true for a full
 * sleep and false for a cancelled one.
 */
#include "TolvanUI/models/runtime/SteadyClock.h"

#include <time.h>

#include <QTimer>

#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {

Clock::Instant SteadyClock::now() const { return std::chrono::steady_clock::now().time_since_epoch(); }

Clock::Instant SteadyClock::continuousNow() const {
    timespec ts{};
    // CLOCK_BOOTTIME also counts time the machine spends suspended.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

Clock::WallTime SteadyClock::wallNow() const { return std::chrono::system_clock::now(); }

QCoro::Task<bool> SteadyClock::sleep(Duration d, CancelToken token) {
    const auto wake = Wakeup<bool>::make();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [wake] { wake->fire(true); });
    const CancelToken::Subscription subscription = token.onCancel([wake] { wake->fire(false); });
    // A wakeup that has already fired needs no timer; a negative duration is raised to zero.
    if (!wake->hasFired()) timer.start(std::max(d, Duration::zero()));
    co_return co_await *wake;
}

}  // namespace tolvan::ui
