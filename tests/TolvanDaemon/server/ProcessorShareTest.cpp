#include "TolvanDaemon/server/ProcessorShare.h"

#include <chrono>
#include <future>
#include <memory>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/FakeClock.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;

// Waits on the steady clock, at most five seconds, until `done` holds.
template <class Done>
bool eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(ProcessorShare, AClientOverItsShareWaitsWhileAnotherClientRuns) {
    const auto share = ProcessorShare::make(1, 10min);
    auto first = share->take("device a");
    share->noteRequest("admin");  // another client at work

    std::promise<void> secondRuns;
    std::jthread second([&] {
        const auto turn = share->take("device a");
        secondRuns.set_value();
    });
    ASSERT_TRUE(eventually([&] { return share->waiting("device a") == 1; }));

    // Another client's turn runs at once beside them.
    {
        const auto other = share->take("device b");
        EXPECT_EQ(share->running("device b"), 1);
    }
    auto runs = secondRuns.get_future();
    EXPECT_EQ(runs.wait_for(0s), std::future_status::timeout);
    EXPECT_EQ(share->running("device a"), 1);

    first.reset();
    EXPECT_EQ(runs.wait_for(5s), std::future_status::ready);
    second.join();
    EXPECT_EQ(share->running("device a"), 0);
    EXPECT_EQ(share->waiting("device a"), 0);
}

// Nobody else there to take the rest: a client alone runs every turn it
// asks for, and keeps to its share once another client asks for something,
// for as long as that client's last request is under a second old.
TEST(ProcessorShare, AClientAloneIsNotHeldToItsShare) {
    testing::FakeClock clock;
    const auto share = ProcessorShare::make(1, 10min, &clock);
    share->noteRequest("device a");
    auto first = share->take("device a");
    auto second = share->take("device a");
    EXPECT_EQ(share->running("device a"), 2);

    share->noteRequest("device b");
    std::stop_source stop;
    std::promise<void> thirdRuns;
    std::jthread third([&] {
        const auto turn = share->take("device a", stop.get_token());
        thirdRuns.set_value();
    });
    ASSERT_TRUE(eventually([&] { return share->waiting("device a") == 1; }));
    // A day's step of the wall clock ends no window.
    clock.stepWall(testing::kDayMillis);
    auto runs = thirdRuns.get_future();
    EXPECT_EQ(runs.wait_for(20ms), std::future_status::timeout);
    // The fake steady side stands still: the waiter looks again when a turn ends.
    clock.advance(std::chrono::milliseconds(ProcessorShare::kOthersWindow).count());
    second.reset();
    EXPECT_EQ(runs.wait_for(5s), std::future_status::ready);
}

TEST(ProcessorShare, AShareOfSeveralRunsThatManyAtOnce) {
    const auto share = ProcessorShare::make(3, 10min);
    share->noteRequest("device b");
    auto a = share->take("device a");
    auto b = share->take("device a");
    auto c = share->take("device a");
    EXPECT_EQ(share->running("device a"), 3);
    std::stop_source stop;
    std::jthread fourth([&] { const auto turn = share->take("device a", stop.get_token()); });
    ASSERT_TRUE(eventually([&] { return share->waiting("device a") == 1; }));
    // A stop ends the wait; the work then sees the stop itself.
    stop.request_stop();
    fourth.join();
    EXPECT_EQ(share->waiting("device a"), 0);
}

TEST(ProcessorShare, ATurnStalledOnItsReaderStopsCountingOnTheSteadyClock) {
    testing::FakeClock clock;
    const auto share = ProcessorShare::make(1, 50ms, &clock);
    auto stalled = share->take("device a");
    // Steps of the wall clock either way neither end the turn nor keep it.
    clock.stepWall(testing::kDayMillis);
    EXPECT_EQ(share->running("device a"), 1);
    clock.stepWall(-2 * testing::kDayMillis);
    EXPECT_EQ(share->running("device a"), 1);
    clock.advance(49);
    EXPECT_EQ(share->running("device a"), 1);
    clock.advance(1);
    EXPECT_EQ(share->running("device a"), 0);

    // The next turn runs at once, and the stalled one ending later takes
    // nothing from it.
    auto next = share->take("device a");
    stalled.reset();
    EXPECT_EQ(share->running("device a"), 1);
}

TEST(ProcessorShare, AWaitEndsWhenTheOldestTurnStalls) {
    // The real clocks: the waiter wakes when the turn ahead of it stalls,
    // though that turn never ends.
    const auto share = ProcessorShare::make(1, 20ms);
    share->noteRequest("device b");
    auto stalled = share->take("device a");
    auto waited = std::async(std::launch::async, [&] { return share->take("device a") != nullptr; });
    ASSERT_EQ(waited.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(waited.get());
}

}  // namespace
}  // namespace tolvan
