#include "TolvanDaemon/util/LongPoll.h"

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(LongPoll, EndsOnTheChangeOnAStopOrAtTheDeadline) {
    std::mutex mutex;
    std::condition_variable_any changed;
    int generation = 0;

    {  // a change from another thread
        std::jthread writer([&] {
            std::scoped_lock lock(mutex);
            ++generation;
            changed.notify_all();
        });
        std::unique_lock lock(mutex);
        EXPECT_TRUE(waitForChange(changed, lock, {}, std::chrono::minutes(10), [&] { return generation > 0; }));
    }
    {  // a stop request ends the wait at once, even with a far deadline
        std::stop_source stop;
        std::jthread stopper([&] { stop.request_stop(); });
        std::unique_lock lock(mutex);
        EXPECT_FALSE(waitForChange(changed, lock, stop.get_token(), std::chrono::minutes(10), [] { return false; }));
        EXPECT_TRUE(lock.owns_lock());
    }
    {  // a deadline in the past answers the condition as it stands
        std::unique_lock lock(mutex);
        EXPECT_FALSE(waitForChange(changed, lock, {}, std::chrono::steady_clock::now(), [] { return false; }));
        EXPECT_TRUE(
            waitForChange(changed, lock, {}, std::chrono::steady_clock::now(), [&] { return generation == 1; }));
    }
}

}  // namespace
}  // namespace tolvan
