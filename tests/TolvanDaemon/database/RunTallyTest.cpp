/*
 * Feeds query events to a tally by hand and checks the state it reports: rows summed from the
 * batches, statistics present only after a done event. The events are built in place, so no
 * session or thread takes part. The last test pins the JSON text of that state and its way back.
 */
#include "TolvanDaemon/database/RunTally.h"

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/database/ScriptedSession.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

using testing::rowBatch;

RunTally newTally() { return RunTally(BootClock::now(), Timestamp{1'700'000'000'000}); }

TEST(RunTally, CountsBatchesAndKeepsTheStatistics) {
    RunTally tally = newTally();
    tally.count(QueryEvent::columns({{"a", "text"}}));
    tally.count(rowBatch(0, 500));
    tally.count(rowBatch(500, 20));
    // The column event adds nothing and the two batches give 500 + 20 = 520. The statistics stay
    // unset until a done event is counted.
    EXPECT_EQ(tally.state(), (RunTally::State{.rows = 520}));
    tally.count(QueryEvent::done({.rowCount = 520, .commandTag = "SELECT 520"}));
    EXPECT_EQ(tally.state().stats->commandTag, "SELECT 520");
    // The done event carries rowCount 520 as well, and it must not be added on top: the total
    // stays 520, not 1040.
    EXPECT_EQ(tally.state().rows, 520);
}

TEST(RunTally, RunEndedEarlyHasNoStatistics) {
    RunTally failed = newTally();  // failed before any row
    EXPECT_EQ(failed.state(), RunTally::State{});

    RunTally cut = newTally();  // cut off by its reader after two batches
    cut.count(rowBatch(0, 3));
    cut.count(rowBatch(3, 3));
    EXPECT_EQ(cut.state(), (RunTally::State{.rows = 6}));

    RunTally exported = newTally();  // an export stores its counter once
    exported.setRows(1234);
    EXPECT_EQ(exported.state(), (RunTally::State{.rows = 1234}));
    EXPECT_GE(exported.elapsedMs(exported.start + std::chrono::milliseconds(1500)), 1500);
}

TEST(RunTally, StateWireText) {
    test::expectWireText(
        RunTally::State{.rows = 2, .stats = QueryStats{.rowCount = 2, .commandTag = "SELECT 2"}},
        R"({"rows":2,"stats":{"commandTag":"SELECT 2","durationMs":0,"rowCount":2,"truncated":false}})");
    test::expectRoundTrips<RunTally::State>({{}, {.rows = 7}, {.rows = 1, .stats = QueryStats{.truncated = true}}});
}

}  // namespace
}  // namespace tolvan
