/*
 * Checks how a window tells which agent worktrees carry a signal the user has not yet seen. The
 * tests build GitParts over a shared BoxHarness, mark signals through markAgentSeen and read them
 * back through hasUnseenSignal or agentSeen. The marks are kept in the harness's prefs, so a
 * second GitParts on the same harness finds them after restoreActiveWorktrees. Two further tests
 * follow the unseen rule into its uses: notifications when a worktree list is reloaded, and the
 * sort order of the agent queue.
 */
#include "TolvanUI/models/repos/AgentSignals.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/repos/AgentNotifier.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "tests/TolvanUI/support/GitParts.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

using AgentState = AgentSignal::State;

// Times are given in seconds and stored as milliseconds. changedSecondsAgo counts back from now:
// 300 gives a last change at second 99700, and -60 one at 100060, in the future. Without a state
// there is no signal and atSeconds is ignored.
GitWorktree agentAt(std::string name, std::optional<AgentState> state, std::int64_t atSeconds,
                    std::optional<std::int64_t> changedSecondsAgo = std::nullopt, std::int64_t now = 100000) {
    GitWorktree w;
    // The id is built before name is moved from below; after the move its text could no longer be
    // relied on.
    w.id = "shop--" + name;
    w.repo = "shop";
    w.name = std::move(name);
    w.isAgent = true;
    if (state) w.signal = AgentSignal{*state, std::nullopt, Timestamp::fromMillis(atSeconds * 1000)};
    if (changedSecondsAgo) w.lastChange = Timestamp::fromMillis((now - *changedSecondsAgo) * 1000);
    return w;
}

TEST(AgentSignals, SeenMarksSurviveAReloadOfTheWindowAndOnlyNewerSignalsCountAsUnseen) {
    BoxHarness h;
    {
        // The inner block destroys this GitParts before the second one is made, so the second can
        // know the marks only through what h keeps.
        auto first = std::make_unique<GitParts>(h);
        AgentSignals& agents = first->gitRepos().agents();
        const GitWorktree done = agentAt("a", AgentState::Done, 500);
        EXPECT_TRUE(agents.hasUnseenSignal(done));
        agents.markAgentSeen(done);
        EXPECT_FALSE(agents.hasUnseenSignal(done));
        // A working signal is recorded too, and never unseen.
        agents.markAgentSeen(agentAt("w", AgentState::Working, 700));
        // Second 900 is later than the mark at 700, so the false comes from the Working state and
        // not from the mark.
        EXPECT_FALSE(agents.hasUnseenSignal(agentAt("w", AgentState::Working, 900)));
        // An older signal does not move the mark back.
        agents.markAgentSeen(agentAt("a", AgentState::Done, 400));
        // No signal: nothing stored.
        agents.markAgentSeen(agentAt("none", std::nullopt, 0));
        EXPECT_EQ(
            agents.agentsSeenKey(),
            QStringLiteral("agents.seen.") + Prefs::keyPart(QStringLiteral("this computer")) + QStringLiteral(".shop"));
    }
    auto second = std::make_unique<GitParts>(h);
    // Reads the stored marks back in, which is why it comes before the checks.
    second->git().restoreActiveWorktrees();
    AgentSignals& agents = second->gitRepos().agents();
    // The two marks are those of a and w. Had the older signal moved a's mark back to 400, the
    // first case below would be unseen, since 500 is later than 400.
    EXPECT_EQ(agents.agentSeen().size(), 2u);
    struct Case {
        const char* what;
        GitWorktree worktree;
        bool unseen;
    };
    const Case cases[] = {
        {"the signal seen", agentAt("a", AgentState::Done, 500), false},
        {"one second newer", agentAt("a", AgentState::Waiting, 501), true},
        {"never seen", agentAt("b", AgentState::Done, 1), true},
        {"working", agentAt("b", AgentState::Working, 1), false},
        {"no signal", agentAt("b", std::nullopt, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(agents.hasUnseenSignal(c.worktree), c.unseen);
    }
    // Another project of the same box keeps its own marks.
    auto blog = std::make_unique<GitParts>(h, std::string("blog"));
    blog->git().restoreActiveWorktrees();
    EXPECT_TRUE(blog->gitRepos().agents().agentSeen().empty());
}

TEST(AgentSignals, StoredMarksOfTheWrongFormReadAsNone) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    const QString key = parts->gitRepos().agents().agentsSeenKey();
    // One value that is no number discards the whole map, including the good mark for shop--a.
    h.prefs->setStringMap(
        key, {{QStringLiteral("shop--a"), QStringLiteral("500")}, {QStringLiteral("shop--b"), QStringLiteral("soon")}});
    parts->git().restoreActiveWorktrees();
    EXPECT_TRUE(parts->gitRepos().agents().agentSeen().empty());
    // Stored values are seconds and may have a fraction: 500.25 becomes 500250 milliseconds.
    h.prefs->setStringMap(key, {{QStringLiteral("shop--a"), QStringLiteral("500.25")}});
    parts->git().restoreActiveWorktrees();
    EXPECT_EQ(parts->gitRepos().agents().agentSeen().at("shop--a"), Timestamp::fromMillis(500250));
}

TEST(AgentSignals, AReloadedWorktreeListNoticesOnlyNewUnseenSignals) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    RecordingSystemActions system;
    AgentNotifier notifier(system, [] { return false; });
    AgentSignals& agents = parts->gitRepos().agents();
    agents.setNotifier(&notifier);
    // The mark carries the same time, 50, as the signal listed later, and an equal time counts as
    // seen.
    agents.markAgentSeen(agentAt("seen", AgentState::Done, 50));
    // The first list notices nothing, even with done signals.
    h.client->answer("worktrees", std::vector<GitWorktree>{agentAt("a", AgentState::Done, 10)});
    h.run(parts->git().loadWorktrees("shop", true));
    EXPECT_TRUE(system.notifications.empty());
    h.client->answer("worktrees", std::vector<GitWorktree>{
                                      agentAt("a", AgentState::Done, 10), agentAt("b", AgentState::Waiting, 20),
                                      agentAt("c", AgentState::Working, 30), agentAt("seen", AgentState::Done, 50)});
    h.run(parts->git().loadWorktrees("shop", true));
    ASSERT_EQ(system.notifications.size(), 1u);  // only b: a is unchanged, c works, seen was seen
    h.client->answer("worktrees", std::vector<GitWorktree>{agentAt("a", AgentState::Done, 11),
                                                           agentAt("b", AgentState::Waiting, 20)});
    h.run(parts->git().loadWorktrees("shop", true));
    // The count runs over the whole test, so this is one more than before. Worktrees that left the
    // list, c and seen, cause no notification.
    EXPECT_EQ(system.notifications.size(), 2u);  // a's time changed
}

TEST(AgentSignals, TheQueueGoesUnseenThenRecentThenTheRestLatestFirstThenByName) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    AgentSignals& agents = parts->gitRepos().agents();
    // The same moment as agentAt's default now, so the ages given below are ages at the time of
    // sorting.
    const Timestamp now = Timestamp::fromMillis(100000 * 1000);
    // waiting leads because its signal is unseen, although it changed 5000 seconds ago. Then come
    // the changes at seconds 100060, 99700 and 98800, and last the worktrees without a change.
    // Those go by name with case ignored and digits compared as numbers, so agent-10 follows
    // Agent-3.
    std::vector<GitWorktree> list = {
        agentAt("agent-10", std::nullopt, 0),
        agentAt("old", AgentState::Working, 1, 1200),
        agentAt("recent", AgentState::Working, 1, 300),
        agentAt("agent-2", std::nullopt, 0),
        agentAt("waiting", AgentState::Waiting, 5, 5000),
        agentAt("future", std::nullopt, 0, -60),
        agentAt("Agent-3", std::nullopt, 0),
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const GitWorktree& a, const GitWorktree& b) { return agents.agentQueueOrder(a, b, now); });
    std::vector<std::string> names;
    for (const GitWorktree& w : list) names.push_back(w.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"waiting", "future", "recent", "old", "agent-2", "Agent-3", "agent-10"}));
}

}  // namespace
}  // namespace tolvan::ui::testing
