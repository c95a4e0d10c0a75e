#include "TolvanDaemon/files/SearchTurns.h"

#include <memory>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// A search the caller has moved on from must give up its processors: the
// next search of the same root stops it, and only that one.
TEST(SearchTurns, ANewSearchOfARootStopsTheOneBeforeItAndNoOther) {
    SearchTurns turns;
    // A turn neither copies nor moves: it is made where it is kept.
    std::unique_ptr<SearchTurns::Turn> older(new SearchTurns::Turn(turns.take("falcon")));
    EXPECT_FALSE(older->stopToken().stop_requested());
    const SearchTurns::Turn other = turns.take("heron");
    const SearchTurns::Turn newer = turns.take("falcon");
    EXPECT_TRUE(older->stopToken().stop_requested());
    EXPECT_FALSE(newer.stopToken().stop_requested());
    EXPECT_FALSE(other.stopToken().stop_requested());

    // The stopped one ending late leaves the newer one running.
    older.reset();
    const SearchTurns::Turn third = turns.take("falcon");
    EXPECT_TRUE(newer.stopToken().stop_requested());
    EXPECT_FALSE(third.stopToken().stop_requested());
    EXPECT_FALSE(other.stopToken().stop_requested());
}

// Once a search ended, the next one of its root runs unstopped.
TEST(SearchTurns, AnEndedSearchStopsNothingLater) {
    SearchTurns turns;
    std::stop_token ended;
    {
        const SearchTurns::Turn turn = turns.take("falcon");
        ended = turn.stopToken();
    }
    const SearchTurns::Turn next = turns.take("falcon");
    EXPECT_FALSE(next.stopToken().stop_requested());
    EXPECT_FALSE(ended.stop_requested());
}

}  // namespace
}  // namespace tolvan
