/*
 * Pins down when GitStatusCache runs a load and when it answers from an earlier one, for finished,
 * running, failed and invalidated loads. Time comes from a FakeClock, so no test has to sit out
 * the two seconds. Each load returns a status whose branch names the run that made it, and loads()
 * tells how many ran. The threaded tests use one promise to learn that a load has begun and
 * another to hold it open.
 */
#include "TolvanDaemon/git/GitStatusCache.h"

#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/support/FakeClock.h"

namespace tolvan {
namespace {

// The branch serves only as a label for telling loads apart.
GitStatus statusOnBranch(const std::string& branch) {
    GitStatus status;
    status.branch = branch;
    return status;
}

// Two seconds as they pass, whatever the wall clock is stepped by meanwhile.
TEST(GitStatusCache, AnswersAFinishedLoadForTwoSecondsOnly) {
    constexpr std::int64_t day = testing::kDayMillis;
    // The limit itself counts as expired: at 1999 ms the first result still answers, at 2000 ms
    // the load runs again. Wall steps of a day change neither: 1999 with a day forward still
    // answers, 2000 with a day back still expires.
    const struct {
        std::int64_t laterMillis;
        std::int64_t wallStep;
        bool runsAgain;
    } cases[] = {{0, 0, false},    {1900, 0, false}, {1999, 0, false},   {2000, 0, true},    {60'000, 0, true},
                 {0, -day, false}, {0, day, false},  {1999, day, false}, {2000, -day, true}, {60'000, -day, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.laterMillis) + " ms later, wall stepped " + std::to_string(c.wallStep));
        testing::FakeClock clock;
        GitStatusCache cache(clock);
        int runs = 0;
        // Counts its own runs, so the branch shows whether the second call was answered by run 1
        // or run 2.
        const auto load = [&] { return statusOnBranch("run " + std::to_string(++runs)); };
        EXPECT_EQ(cache.load("k", load).branch, "run 1");
        clock.stepWall(c.wallStep);
        clock.advance(c.laterMillis);
        EXPECT_EQ(cache.load("k", load).branch, c.runsAgain ? "run 2" : "run 1");
        EXPECT_EQ(cache.loads(), c.runsAgain ? 2 : 1);
    }
}

TEST(GitStatusCache, KeysAreKeptApart) {
    testing::FakeClock clock;
    GitStatusCache cache(clock);
    EXPECT_EQ(cache.load("a", [] { return statusOnBranch("a"); }).branch, "a");
    EXPECT_EQ(cache.load("b", [] { return statusOnBranch("b"); }).branch, "b");
    // Key "a" still has its own result after "b" was loaded; "wrong" would appear only if the load
    // ran again.
    EXPECT_EQ(cache.load("a", [] { return statusOnBranch("wrong"); }).branch, "a");
}

TEST(GitStatusCache, AFailureIsPassedOnAndNeverKept) {
    testing::FakeClock clock;
    GitStatusCache cache(clock);
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    EXPECT_THROW(cache.load("k", []() -> GitStatus { throw DaemonError::invalid("git failed (128)"); }), DaemonError);
    EXPECT_EQ(cache.load("k", [] { return statusOnBranch("ok"); }).branch, "ok");
    // The failed load is counted as well, hence 2.
    EXPECT_EQ(cache.loads(), 2);
}

// The slow load starts, then a second caller asks for the same key: it
// either shares the run under way or, if that already finished, its result;
// git never runs twice.
TEST(GitStatusCache, ConcurrentCallersShareOneLoad) {
    testing::FakeClock clock;
    GitStatusCache cache(clock);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    std::thread first([&] {
        cache.load("k", [&] {
            started.set_value();
            released.wait();
            return statusOnBranch("shared");
        });
    });
    // Waits until the first load is inside its callback, so the second caller cannot get in ahead
    // of it and run its own.
    started.get_future().wait();
    auto second =
        std::async(std::launch::async, [&] { return cache.load("k", [] { return statusOnBranch("second run"); }); });
    // Has to come before the join: the first thread stays blocked in its load until this is set.
    release.set_value();
    first.join();
    EXPECT_EQ(second.get().branch, "shared");
    EXPECT_EQ(cache.loads(), 1);
}

TEST(GitStatusCache, AnInvalidationDropsFinishedAndRunningLoads) {
    testing::FakeClock clock;
    GitStatusCache cache(clock);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    // Run through async, not a bare thread, because the result the old caller receives is checked
    // later.
    auto old = std::async(std::launch::async, [&] {
        return cache.load("k", [&] {
            started.set_value();
            released.wait();
            return statusOnBranch("before");
        });
    });
    started.get_future().wait();
    // The old load is still held open here, so this drops a run that has not finished.
    cache.invalidateAll();
    // A caller after the invalidation does not join the old run.
    EXPECT_EQ(cache.load("k", [] { return statusOnBranch("after"); }).branch, "after");
    // Let go only after "after" has been stored, so the old run finishes last and has its chance
    // to overwrite it.
    release.set_value();
    EXPECT_EQ(old.get().branch, "before");  // its own waiter still gets it
    // The old run stored nothing over the newer one.
    EXPECT_EQ(cache.load("k", [] { return statusOnBranch("third"); }).branch, "after");

    cache.invalidateAll();
    EXPECT_EQ(cache.load("k", [] { return statusOnBranch("fresh"); }).branch, "fresh");
    // The three are "before", "after" and "fresh"; the load for "third" never ran.
    EXPECT_EQ(cache.loads(), 3);
}

}  // namespace
}  // namespace tolvan
