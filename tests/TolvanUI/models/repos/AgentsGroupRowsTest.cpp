/*
 * Checks the functions that turn a list of worktrees into the Agents group of a sidebar: which
 * worktrees belong to it, which of them are unseen, their order, and when the group should open.
 * AgentsGroupRows is used here through static calls alone, and what it needs from the agent model
 * comes in as callbacks in AgentSignalCalls. A test fills in the callbacks it needs, and the tests
 * also pin what happens when one is left empty.
 */
#include "TolvanUI/models/repos/AgentsGroupRows.h"

#include <gtest/gtest.h>

#include "tests/TolvanUI/models/repos/AgentQueueFixture.h"

namespace tolvan::ui::testing {
namespace {

using State = AgentSignal::State;

std::vector<std::string> idsOf(const std::vector<GitWorktree>& list) {
    std::vector<std::string> ids;
    for (const GitWorktree& w : list) ids.push_back(w.id);
    return ids;
}

// The seen marks of one window: a worktree's signal is unseen unless its
// time is in `seen`.
struct SeenMarks {
    std::map<std::string, Timestamp> seen;
    // The callback holds a pointer to this object, so the marks must outlive it. It looks into
    // seen at the time of the call, so marks added later count too.
    AgentSignalCalls calls() {
        AgentSignalCalls c;
        c.hasUnseenSignal = [this](const GitWorktree& w) {
            if (!w.signal || w.signal->state == State::Working) return false;
            const auto it = seen.find(w.id);
            // A mark at the signal's own time is enough: with both at 60 the signal is seen, and
            // it turns unseen again once a later one arrives.
            return it == seen.end() || it->second < w.signal->at;
        };
        return c;
    }
};

TEST(AgentsGroupRows, TheActiveAgentWorktreeIsAPlainRow) {
    const std::vector<GitWorktree> list{queueMain(),
                                        queueWorktree("feature-login", std::string("feature/login"), false),
                                        queueWorktree("agent-1"), queueWorktree("agent-2"), queueWorktree("agent-3")};
    // The two calls split the list with no overlap: three of the five worktrees become plain rows
    // and the other two go to the group. The active agent-2 keeps its place in the list order.
    EXPECT_EQ(idsOf(AgentsGroupRows::plainWorktrees(list, "shop--agent-2")),
              (std::vector<std::string>{"shop", "shop--feature-login", "shop--agent-2"}));
    EXPECT_EQ(idsOf(AgentsGroupRows::agentWorktrees(list, "shop--agent-2")),
              (std::vector<std::string>{"shop--agent-1", "shop--agent-3"}));
    // Its only agent worktree in use: no Agents group at all.
    EXPECT_TRUE(AgentsGroupRows::agentWorktrees({queueMain(), queueWorktree("agent-1")}, "shop--agent-1").empty());
}

TEST(AgentsGroupRows, UnseenIdsFollowSignalsAndSeenMarks) {
    SeenMarks marks;
    GitWorktree done = queueWorktree("agent-1");
    done.signal = queueSignal(State::Done, 60);
    GitWorktree waiting = queueWorktree("agent-2");
    waiting.signal = queueSignal(State::Waiting, 60);
    GitWorktree working = queueWorktree("agent-3");
    working.signal = queueSignal(State::Working, 60);
    GitWorktree silent = queueWorktree("agent-4");
    const std::vector<GitWorktree> agents{done, waiting, working, silent};
    // The ids come in the order of the list. The working agent and the one without a signal are
    // left out though neither has a mark.
    EXPECT_EQ(AgentsGroupRows::unseenIds(agents, marks.calls()),
              (std::vector<std::string>{"shop--agent-1", "shop--agent-2"}));
    marks.seen["shop--agent-1"] = done.signal->at;  // seen at the signal's own time
    EXPECT_EQ(AgentsGroupRows::unseenIds(agents, marks.calls()), (std::vector<std::string>{"shop--agent-2"}));
    // Without the model's bookkeeping nothing counts as unseen.
    EXPECT_TRUE(AgentsGroupRows::unseenIds(agents, AgentSignalCalls{}).empty());
}

TEST(AgentsGroupRows, OrderComesFromTheQueueAndIsStableWithoutOne) {
    const std::vector<GitWorktree> agents{queueWorktree("agent-b"), queueWorktree("agent-a"), queueWorktree("agent-c")};
    // With no agentQueueOrder callback the input order b, a, c stays as it is.
    EXPECT_EQ(idsOf(AgentsGroupRows::ordered(agents, AgentSignalCalls{}, queueNow())), idsOf(agents));
    AgentSignalCalls byName;
    // Records the time handed to the comparator, to show that ordered passes on the caller's now
    // instead of reading a clock.
    Timestamp asked;
    byName.agentQueueOrder = [&](const GitWorktree& a, const GitWorktree& b, Timestamp now) {
        asked = now;
        return a.name < b.name;
    };
    EXPECT_EQ(idsOf(AgentsGroupRows::ordered(agents, byName, queueNow())),
              (std::vector<std::string>{"shop--agent-a", "shop--agent-b", "shop--agent-c"}));
    EXPECT_EQ(asked, queueNow());
}

TEST(AgentsGroupRows, OnlyANewlyUnseenIdOpensTheGroup) {
    // The group opens when now holds an id that before lacks; order does not matter. From {a} to
    // {b, a} the new id is b, while from {a, b} to {b} nothing was added.
    struct Case {
        std::vector<std::string> before, now;
        bool opens;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{}, {"a"}, true},
        {{"a"}, {"a"}, false},       // still unseen, maybe newer: the user's choice stands
        {{"a", "b"}, {"b"}, false},  // one seen
        {{"a"}, {"b", "a"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before) + " -> " + ::testing::PrintToString(c.now));
        EXPECT_EQ(AgentsGroupRows::hasNewSignal(c.before, c.now), c.opens);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
