#include "TolvanDaemon/git/WorktreeCache.h"

#include <gtest/gtest.h>

#include "tests/support/FakeClock.h"

namespace tolvan {
namespace {

GitWorktree worktreeCacheEntry(const std::string& id) {
    GitWorktree worktree;
    worktree.id = id;
    worktree.repo = "falcon";
    return worktree;
}

// git may have listed the worktrees from before the change that dropped the
// list: a read under way across a drop is not kept, another repository's drop
// does not matter.
TEST(WorktreeCache, AListReadAcrossADropOfItsRepositoryIsNotKept) {
    testing::FakeClock clock;
    WorktreeCache cache(clock);
    const std::uint64_t before = cache.ticket("falcon");
    cache.drop("falcon");
    cache.store("falcon", {worktreeCacheEntry("falcon")}, before);
    EXPECT_FALSE(cache.cached("falcon"));

    const std::uint64_t now = cache.ticket("falcon");
    cache.drop("heron");
    cache.store("falcon", {worktreeCacheEntry("falcon"), worktreeCacheEntry("falcon--side")}, now);
    ASSERT_TRUE(cache.cached("falcon"));
    EXPECT_EQ(cache.cached("falcon")->size(), 2u);
    clock.advance(WorktreeCache::kFreshMillis);
    EXPECT_FALSE(cache.cached("falcon"));
}

// A list is fresh for three seconds as they pass: a wall clock stepped a day
// back does not keep it a day, one stepped forward does not drop it.
TEST(WorktreeCache, AListStaysFreshForItsSecondsWhateverTheWallClockSteps) {
    for (const std::int64_t step : {-testing::kDayMillis, testing::kDayMillis}) {
        SCOPED_TRACE(step);
        testing::FakeClock clock;
        WorktreeCache cache(clock);
        cache.store("falcon", {worktreeCacheEntry("falcon")}, cache.ticket("falcon"));
        clock.stepWall(step);
        EXPECT_TRUE(cache.cached("falcon"));
        clock.advance(WorktreeCache::kFreshMillis - 1);
        EXPECT_TRUE(cache.cached("falcon"));
        clock.advance(1);
        EXPECT_FALSE(cache.cached("falcon"));
    }
}

}  // namespace
}  // namespace tolvan
