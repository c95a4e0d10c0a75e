#include "TolvanDaemon/http/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace tolvan {
namespace {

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

}  // namespace
}  // namespace tolvan
