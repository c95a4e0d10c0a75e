/*
 * Feeds a RunState the events of one run by hand, with no process behind it: chunks of output and
 * errors, an exit status and a time-out. An empty chunk marks the end of its stream. The run can
 * finish once the status is known and both streams have ended or a time-out has stopped them.
 */
#include "TolvanDaemon/process/RunState.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(RunState, KeepsOutputUpToTheCapAndCutsOneByteMore) {
    const struct Case {
        std::int64_t cap;
        std::vector<std::string> chunks;
        std::string kept;
        bool cut;
    } cases[] = {
        {5, {"abc", "de"}, "abcde", false}, {5, {"abc", "def"}, "abcde", true},
        {5, {"abcdefgh"}, "abcde", true},   {0, {"a"}, "", true},
        {3, {"abc", ""}, "abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        RunState state(c.cap);
        bool cut = false;
        // The append stands before the ||, so a cut seen earlier does not make the short circuit
        // skip a later chunk.
        for (const std::string& chunk : c.chunks) cut = state.appendOutput(chunk) || cut;
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(state.truncated(), c.cut);
        EXPECT_TRUE(state.outDone() || !c.cut);
        EXPECT_EQ(state.takeOutput(), c.kept);
    }
}

// Counted only, the output is cut at the same byte but nothing is kept.
TEST(RunState, OutputNotKeptStillStopsAtTheCap) {
    RunState state(5, false);
    EXPECT_FALSE(state.appendOutput("abc"));
    EXPECT_FALSE(state.appendOutput("de"));
    EXPECT_TRUE(state.appendOutput("f"));
    EXPECT_TRUE(state.truncated());
    EXPECT_TRUE(state.outDone());
    EXPECT_FALSE(state.appendOutput("g"));
    EXPECT_EQ(state.takeOutput(), "");
}

TEST(RunState, ErrorsKeepWholeChunksUntilOneCrossesTheLimit) {
    RunState state(10);
    // Two chunks make 1,433,600 bytes, past 1 MiB (1,048,576); the first alone, 716,800, is below
    // it. The cap of 10 given above does not bound the errors.
    const std::string chunk(700 * 1024, 'e');
    state.appendErrors(chunk);
    state.appendErrors(chunk);  // crosses 1 MiB: kept whole
    state.appendErrors(chunk);  // dropped
    EXPECT_EQ(state.takeErrors().size(), 2 * chunk.size());
}

TEST(RunState, FinishesOnlyWithBothStreamsDoneAndTheStatusKnown) {
    RunState state(10);
    EXPECT_FALSE(state.canFinish());
    state.appendOutput("");
    state.appendErrors("");
    EXPECT_FALSE(state.canFinish());
    state.processExited(ExitStatus{0, false});
    EXPECT_TRUE(state.canFinish());
    EXPECT_FALSE(state.markTimedOut());  // too late: it could finish already
}

TEST(RunState, ATimeOutStopsTakingOutput) {
    RunState state(10);
    state.appendOutput("ab");
    EXPECT_TRUE(state.markTimedOut());
    EXPECT_FALSE(state.markTimedOut());
    // Dropped because of the time-out and not the cap: 2 + 2 bytes would still fit in 10.
    state.appendOutput("cd");
    EXPECT_FALSE(state.canFinish());  // the exit is still to come
    state.processExited(ExitStatus{15, true});
    EXPECT_TRUE(state.canFinish());
    EXPECT_EQ(state.takeOutput(), "ab");
}

}  // namespace
}  // namespace tolvan
