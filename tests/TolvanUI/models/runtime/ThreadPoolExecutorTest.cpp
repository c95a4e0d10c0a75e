#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

// A task suspended on a call keeps the executor alive, so the executor's own
// destruction cannot be what its owner waits on: the owner asks for the wait.
TEST(ThreadPoolExecutor, WaitingForRunningCallsReturnsOnlyOnceTheRunningCallEnded) {
    auto executor = std::make_shared<ThreadPoolExecutor>(2);
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    std::atomic<bool> ended = false;
    bool resumed = false;

    const auto caller = [&]() -> QCoro::Task<> {
        co_await executor->execute([&] {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            lock.unlock();
            ended = true;
        });
        resumed = true;
    };
    caller();
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started; });
        released = true;
        changed.notify_all();
    }
    executor->waitForRunningCalls();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(resumed);  // the caller resumes on this thread, from the loop

    ManualClock::drain();
    EXPECT_TRUE(resumed);
}

}  // namespace
}  // namespace tolvan::ui
