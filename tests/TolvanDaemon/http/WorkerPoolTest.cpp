#include "TolvanDaemon/http/WorkerPool.h"

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, RefusesWorkBeyondItsQueueAndRunsTheRestOnShutdown) {
    WorkerPool pool(1, 1);
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran{0};

    ASSERT_TRUE(pool.trySubmit([&] {
        started.set_value();
        released.wait();
        ++ran;
    }));
    started.get_future().wait();  // the one worker is busy now
    EXPECT_TRUE(pool.trySubmit([&] { ++ran; }));
    EXPECT_FALSE(pool.trySubmit([&] { ++ran; }));

    release.set_value();
    pool.shutdown();
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(pool.trySubmit([&] { ++ran; }));
}

TEST(WorkerPool, StartsThreadsAsJobsNeedThemUpToItsBound) {
    WorkerPool pool(3, 16);
    EXPECT_EQ(pool.threadCount(), 0u);

    // Five jobs that all wait for one another: only three can run at once.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> running{0};
    std::atomic<int> ran{0};
    std::latch threeRunning(3);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(pool.trySubmit([&] {
            if (++running <= 3) threeRunning.count_down();
            released.wait();
            ++ran;
        }));
    threeRunning.wait();
    EXPECT_EQ(pool.threadCount(), 3u);
    EXPECT_EQ(running.load(), 3);  // the other two wait in the queue, not on new threads

    release.set_value();
    pool.shutdown();
    EXPECT_EQ(ran.load(), 5);
}

TEST(WorkerPool, AJobWaitingForALaterJobGetsItRunWhileTheBoundAllows) {
    // Each job waits for the one submitted after it, and the last frees them
    // all: a pool that reused waiting threads instead of starting new ones
    // would never run the last job.
    constexpr int kChain = 8;
    WorkerPool pool(kChain, 64);
    std::vector<std::promise<void>> done(kChain);
    std::vector<std::shared_future<void>> finished;
    for (auto& d : done) finished.push_back(d.get_future().share());
    for (int i = 0; i < kChain; ++i) {
        ASSERT_TRUE(pool.trySubmit([&, i] {
            if (i + 1 < kChain) finished[i + 1].wait();
            done[i].set_value();
        }));
    }
    for (auto& f : finished) ASSERT_EQ(f.wait_for(30s), std::future_status::ready);
    pool.shutdown();
}

TEST(WorkerPool, AThreadIdleForItsIdleTimeEndsAndANewJobStartsAnother) {
    WorkerPool pool(4, 16, 20ms);
    std::promise<void> first;
    ASSERT_TRUE(pool.trySubmit([&] { first.set_value(); }));
    first.get_future().wait();
    EXPECT_LE(pool.threadCount(), 1u);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (pool.threadCount() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(pool.threadCount(), 0u);

    std::promise<void> second;
    ASSERT_TRUE(pool.trySubmit([&] { second.set_value(); }));
    EXPECT_EQ(second.get_future().wait_for(30s), std::future_status::ready);
    pool.shutdown();
}

TEST(WorkerPool, ShutdownFromInsideAJobRunsTheQueueAndEnds) {
    WorkerPool pool(2, 16);
    std::atomic<int> ran{0};
    std::promise<void> shutDown;
    ASSERT_TRUE(pool.trySubmit([&] {
        pool.shutdown();
        shutDown.set_value();
    }));
    EXPECT_EQ(shutDown.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(pool.trySubmit([&] { ++ran; }));
    EXPECT_EQ(ran.load(), 0);
}

}  // namespace
}  // namespace tolvan
