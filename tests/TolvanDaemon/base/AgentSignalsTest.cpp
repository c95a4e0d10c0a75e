/*
 * Checks the table that holds the latest signal of each worktree, keyed by its path. set() stores
 * a done or waiting report, replacing the previous one, while a working report clears the entry;
 * each of them also writes a line. signal() looks up by path alone, and prune() removes entries of
 * one repository whose paths are not in the given set.
 */
#include "TolvanDaemon/base/AgentSignals.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FakeClock.h"

namespace tolvan {
namespace {

using State = AgentSignal::State;

class AgentSignalsTest : public ::testing::Test {
protected:
    // Moves the clock before each report, so two reports never carry the same time and a replaced
    // signal can be told from the old one.
    AgentSignal report(State state, std::optional<std::string_view> text = std::nullopt) {
        clock.advance(1000);
        return AgentSignal::make(state, text, clock.now());
    }

    testing::FakeClock clock;
    std::vector<std::string> lines;
    // Declared after lines, which its sink appends to: members are built in this order and
    // destroyed in reverse, so the sink never outlives the vector.
    AgentSignals signals{[this](std::string_view line) { lines.emplace_back(line); }};
};

TEST_F(AgentSignalsTest, TheLatestDoneOrWaitingReportStaysUntilWorking) {
    const AgentSignal waiting = report(State::Waiting, "needs a decision");
    signals.set("/src/app-wt", "app", "app-wt", waiting);
    EXPECT_EQ(signals.signal("/src/app-wt"), waiting);

    // The padding around the text is trimmed, so "  finished  " is read back as "finished".
    const AgentSignal done = report(State::Done, "  finished  ");
    signals.set("/src/app-wt", "app", "app-wt", done);
    ASSERT_TRUE(signals.signal("/src/app-wt"));
    EXPECT_EQ(signals.signal("/src/app-wt")->text, "finished");
    // No report was made since, so the clock still shows the time of the done signal and not that
    // of the waiting one.
    EXPECT_EQ(signals.signal("/src/app-wt")->at, clock.now());

    signals.set("/src/app-wt", "app", "app-wt", report(State::Working, "again"));
    EXPECT_EQ(signals.signal("/src/app-wt"), std::nullopt);

    // The agent's text never reaches the line.
    EXPECT_EQ(lines, (std::vector<std::string>{"tolvand: agent signal waiting from app-wt",
                                               "tolvand: agent signal done from app-wt",
                                               "tolvand: agent signal working from app-wt"}));
}

// Clearing a path that has no entry changes nothing: the signal of the other worktree remains and
// the line is still written.
TEST_F(AgentSignalsTest, WorkingWithoutASignalOnlyLogs) {
    signals.set("/src/other", "app", "other", report(State::Done));
    signals.set("/src/app-wt", "app", "app-wt", report(State::Working));
    EXPECT_EQ(signals.signal("/src/app-wt"), std::nullopt);
    EXPECT_TRUE(signals.signal("/src/other"));
    EXPECT_EQ(lines.back(), "tolvand: agent signal working from app-wt");
}

TEST_F(AgentSignalsTest, PruneDropsOnlyMissingWorktreesOfThatRepository) {
    const struct Case {
        const char* name;
        std::string repo;
        // Paths that still exist. One the table does not know, such as /elsewhere, is ignored, and
        // an empty set removes all entries of the repository.
        std::set<std::string> keeping;
        std::vector<std::string> left;  // of /a/1, /a/2, /b/1
    } cases[] = {
        {"a keeps one", "a", {"/a/1"}, {"/a/1", "/b/1"}},
        {"a keeps none", "a", {}, {"/b/1"}},
        {"a keeps all", "a", {"/a/1", "/a/2", "/elsewhere"}, {"/a/1", "/a/2", "/b/1"}},
        {"b's listing leaves a alone", "b", {}, {"/a/1", "/a/2"}},
        {"names compare exactly", "A", {}, {"/a/1", "/a/2", "/b/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, because prune() removes entries for good. Its sink discards
        // the lines, which play no part here.
        AgentSignals table{[](std::string_view) {}};
        table.set("/a/1", "a", "a-1", report(State::Done));
        table.set("/a/2", "a", "a-2", report(State::Waiting));
        table.set("/b/1", "b", "b-1", report(State::Done));
        table.prune(c.repo, c.keeping);
        std::vector<std::string> left;
        for (const char* path : {"/a/1", "/a/2", "/b/1"})
            if (table.signal(path)) left.push_back(path);
        EXPECT_EQ(left, c.left);
    }
}

// The same path is set under two repositories. There is one entry per path, so the second call
// replaces the repository as well, and pruning "first" with nothing to keep no longer reaches it.
TEST_F(AgentSignalsTest, ReadingIgnoresTheRepository) {
    const AgentSignal done = report(State::Done);
    signals.set("/src/shared", "first", "shared", done);
    signals.set("/src/shared", "second", "shared", done);
    EXPECT_EQ(signals.signal("/src/shared"), done);
    signals.prune("first", {});
    EXPECT_EQ(signals.signal("/src/shared"), done);  // now stored for "second"
}

}  // namespace
}  // namespace tolvan
