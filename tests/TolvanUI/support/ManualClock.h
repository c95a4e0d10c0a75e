#pragma once
// A clock that moves only when a test moves it. Sleeps wait until advance()
// passes their deadline; then they resume, one deadline after the other,
// through the event loop. GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

template <class T>
class Wakeup;

class ManualClock final : public Clock {
public:
    // The wall clock starts at 2024-03-01 12:00:00 UTC unless a test says otherwise.
    explicit ManualClock(WallTime wallStart = WallTime(std::chrono::seconds(1709294400)));
    ~ManualClock() override;

    Instant now() const override { return now_; }
    Instant continuousNow() const override { return now_; }
    WallTime wallNow() const override;
    using Clock::sleep;
    QCoro::Task<bool> sleep(Duration d, CancelToken token) override;

    // Moves time forward by `d`. Each sleep that falls due resumes at its own
    // deadline, earliest first (equal deadlines in the order they began), and
    // the event loop runs after each, so a task woken here that sleeps again
    // within `d` wakes again before advance() returns.
    void advance(Duration d);
    // Sleeps still waiting.
    std::size_t pendingSleeps() const { return sleeps_.size(); }

    // Runs the event loop until a whole pass delivers no event: queued
    // resumes, queued calls and deferred deletes, also the ones they post.
    static void drain();

private:
    struct PendingSleep {
        Instant deadline;
        std::uint64_t order = 0;
        std::shared_ptr<Wakeup<bool>> wake;
    };
    void forget(const std::shared_ptr<Wakeup<bool>>& wake);

    Instant now_{};
    WallTime wallStart_;
    std::uint64_t nextOrder_ = 0;
    std::vector<PendingSleep> sleeps_;
    // Gone with the clock: a sleep cancelled after the clock went (a test's
    // leftover calls end after its fixture) has no list to leave.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tolvan::ui
