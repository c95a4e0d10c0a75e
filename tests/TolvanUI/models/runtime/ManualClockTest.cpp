/*
 * Checks the hand-driven clock that other tests use in place of real waiting. Coroutines suspend
 * in sleep(), advance() moves the time and wakes those whose deadline has come, and drain() runs
 * what is queued in the event loop without moving the time. The results are vectors filled by the
 * woken coroutines, so they show the order of waking as well as the number.
 */
#include "tests/TolvanUI/support/ManualClock.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QObject>

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;

TEST(ManualClock, FiresDueSleepsByDeadlineThenStartOrder) {
    const struct Case {
        const char* name;
        std::vector<std::chrono::milliseconds> advances;
        std::vector<std::string> woken;  // after all advances
    } cases[] = {
        {"one step past all", {300ms}, {"a100", "b100", "c200", "d300"}},
        {"short of the last", {299ms}, {"a100", "b100", "c200"}},
        {"exactly on a deadline", {100ms}, {"a100", "b100"}},
        {"in small steps", {50ms, 50ms, 150ms, 50ms}, {"a100", "b100", "c200", "d300"}},
        {"not at all", {0ms}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        std::vector<std::string> woken;
        // The coroutine frame keeps its own copies of name and d across the sleep. The clock and
        // woken are captured by reference, so every sleep has to end within this loop pass.
        auto sleeper = [&](std::string name, std::chrono::milliseconds d) -> QCoro::Task<> {
            if (co_await clock.sleep(d)) woken.push_back(name);
        };
        // Started in an order that differs from the deadline order.
        sleeper("d300", 300ms);
        sleeper("a100", 100ms);
        sleeper("c200", 200ms);
        sleeper("b100", 100ms);
        for (auto d : c.advances) clock.advance(d);
        // a100 began before b100: equal deadlines keep their start order.
        std::vector<std::string> expected = c.woken;
        EXPECT_EQ(woken, expected);
        // The clock starts at a zero Instant and adds up exactly what it was given: 50 + 50 + 150
        // + 50 ends at 300ms, the same as one step of 300ms.
        EXPECT_EQ(clock.now(), [&] {
            ManualClock::Instant sum{};
            for (auto d : c.advances) sum += d;
            return sum;
        }());
        // Time passing every deadline wakes the sleeps still waiting.
        clock.advance(300ms);
        EXPECT_EQ(woken.size(), 4u);
        EXPECT_EQ(clock.pendingSleeps(), 0u);
    }
}

TEST(ManualClock, ALoopThatSleepsAgainWakesAtEachOfItsDeadlines) {
    ManualClock clock;
    std::vector<ManualClock::Instant> ticks;
    CancelToken token;
    const auto flow1 = [&]() -> QCoro::Task<> {
        while (co_await clock.sleep(1500ms, token)) ticks.push_back(clock.now());
    };
    flow1();
    // A single advance wakes the loop twice, with now() standing at each deadline in turn: 0 +
    // 1500, then 1500 + 1500. The third sleep is due at 4500ms, past the 4s reached, and stays
    // pending until the token is cancelled.
    clock.advance(4s);
    EXPECT_EQ(ticks, (std::vector<ManualClock::Instant>{1500ms, 3000ms}));
    token.cancel();
    ManualClock::drain();
    EXPECT_EQ(clock.pendingSleeps(), 0u);
}

TEST(ManualClock, DrainRunsQueuedCallsThatQueueMoreAndDeferredDeletes) {
    int depth = 0;
    std::function<void()> step = [&] {
        // Each run queues the next one until depth is 5, so a drain that handled just the calls
        // queued at its start would stop at 1.
        if (++depth < 5) QMetaObject::invokeMethod(QCoreApplication::instance(), step, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(QCoreApplication::instance(), step, Qt::QueuedConnection);
    auto* doomed = new QObject;
    bool deleted = false;
    QObject::connect(doomed, &QObject::destroyed, [&] { deleted = true; });
    doomed->deleteLater();
    ManualClock::drain();
    EXPECT_EQ(depth, 5);
    EXPECT_TRUE(deleted);
}

TEST(ManualClock, WallTimeMovesWithTheClock) {
    ManualClock clock;
    const auto start = clock.wallNow();
    clock.advance(90s);
    EXPECT_EQ(clock.wallNow() - start, 90s);
    EXPECT_EQ(clock.continuousNow(), clock.now());
}

}  // namespace
}  // namespace tolvan::ui
