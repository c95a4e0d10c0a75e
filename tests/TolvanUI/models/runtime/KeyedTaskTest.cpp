/*
 * Drives a KeyedTask with coroutines that sleep on a ManualClock, so that a start, a cancellation
 * and an end each come at a chosen point. The bodies note their progress in a log or a counter,
 * which the tests compare with what restart() returned. A cancelled body resumes from the event
 * loop, so drain() has to run before its last log entry can be read.
 */
#include "TolvanUI/models/runtime/KeyedTask.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;

TEST(KeyedTask, AnotherKeyCancelsTheRunningTaskAndTheSameKeyKeepsIt) {
    ManualClock clock;
    std::vector<std::string> log;
    auto loader = [&](std::string key) {
        return [&, key](CancelToken token) -> QCoro::Task<> {
            log.push_back("start " + key);
            const bool slept = co_await clock.sleep(1s, token);
            log.push_back((slept ? "done " : "cancelled ") + key);
        };
    };
    {
        // The inner scope ends the owner while "c" still sleeps. The clock and the log live
        // outside it because the cancelled body uses both afterwards.
        KeyedTask<std::string> task;
        EXPECT_TRUE(task.restart("a", loader("a")));
        EXPECT_FALSE(task.restart("a", loader("a")));  // same key: keeps running
        EXPECT_TRUE(task.restart("b", loader("b")));   // another key: a ends cancelled
        ManualClock::drain();
        EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b", "cancelled a"}));
        clock.advance(1s);
        EXPECT_EQ(log.back(), "done b");
        EXPECT_FALSE(task.restart("b", loader("b")));  // ended, same key: nothing new
        EXPECT_TRUE(task.restart("c", loader("c")));
    }
    // Leaving scope destroyed the owner, which cancels its task.
    ManualClock::drain();
    EXPECT_EQ(log.back(), "cancelled c");
    EXPECT_EQ(clock.pendingSleeps(), 0u);
}

TEST(KeyedTask, CancelForgetsTheKey) {
    ManualClock clock;
    int starts = 0;
    KeyedTask<int> task;
    auto body = [&](CancelToken token) -> QCoro::Task<> {
        ++starts;
        co_await clock.sleep(1s, token);
    };
    task.restart(1, body);
    task.cancel();
    EXPECT_FALSE(task.key().has_value());
    // A key kept after cancel() would make this restart return false and leave starts at 1.
    EXPECT_TRUE(task.restart(1, body));
    EXPECT_EQ(starts, 2);
    task.cancel();
    ManualClock::drain();
}

}  // namespace
}  // namespace tolvan::ui
