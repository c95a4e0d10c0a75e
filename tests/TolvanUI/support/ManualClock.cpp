/*
 * Keeps pending sleeps in a list and ends them when advance() reaches their deadline or their
 * token is cancelled. A sleep's result is true when its time ran out and false on cancellation.
 * advance() calls drain() after each wake, so resumed tasks can add or cancel sleeps before the
 * next one is chosen.
 */
#include "tests/TolvanUI/support/ManualClock.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {
namespace {

// Counts every event the application delivers, to tell an idle loop.
class DeliveredEventCounter : public QObject {
public:
    std::uint64_t count = 0;
    bool eventFilter(QObject*, QEvent*) override {
        ++count;
        return false;
    }
};

}  // namespace

ManualClock::ManualClock(WallTime wallStart) : wallStart_(wallStart) {}

ManualClock::~ManualClock() = default;

Clock::WallTime ManualClock::wallNow() const {
    // now_ counts from zero, so after advance() by 90 s this is wallStart_ plus 90 s.
    return wallStart_ + std::chrono::duration_cast<WallTime::duration>(now_);
}

QCoro::Task<bool> ManualClock::sleep(Duration d, CancelToken token) {
    const auto wake = Wakeup<bool>::make();
    if (token.isCancelled()) {
        wake->fire(false);
    } else if (d <= Duration::zero()) {
        // Zero or negative lengths never enter the list and need no advance(); a token already
        // cancelled wins over them.
        wake->fire(true);
    } else {
        sleeps_.push_back({now_ + d, nextOrder_++, wake});
    }
    // A cancelled sleep leaves the list at once.
    const CancelToken::Subscription subscription = token.onCancel([this, alive = std::weak_ptr(alive_), wake] {
        if (alive.lock()) forget(wake);
        wake->fire(false);
    });
    co_return co_await *wake;
}

void ManualClock::forget(const std::shared_ptr<Wakeup<bool>>& wake) {
    std::erase_if(sleeps_, [&](const PendingSleep& s) { return s.wake == wake; });
}

void ManualClock::advance(Duration d) {
    const Instant target = now_ + d;
    for (;;) {
        const auto next = std::min_element(sleeps_.begin(), sleeps_.end(), [](const auto& a, const auto& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.order < b.order;
        });
        // A deadline equal to target is due. With sleeps due at 3 s and 5 s, advance(5 s) wakes
        // both; a 2 s sleep begun at the first wake also ends at 5 s, after the older one.
        if (next == sleeps_.end() || next->deadline > target) break;
        now_ = std::max(now_, next->deadline);
        const auto wake = next->wake;
        // Erased before firing: drain() may run code that changes sleeps_, which would invalidate
        // next.
        sleeps_.erase(next);
        wake->fire(true);
        drain();
    }
    now_ = target;
}

void ManualClock::drain() {
    DeliveredEventCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    // A bound, so that a timer that keeps firing cannot hang a test.
    for (int pass = 0; pass < 10000; ++pass) {
        const std::uint64_t before = counter.count;
        QCoreApplication::sendPostedEvents();
        // Requested by type, since Qt can hold deferred deletes back from a plain
        // sendPostedEvents() call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter.count == before) break;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
}

}  // namespace tolvan::ui
