/*
 * Checks the short texts built for a repository: ages, the lines on how a branch stands to its
 * upstream, and counts of changes, stashes and worktrees. The tests call the text functions
 * directly with hand-built values, so they need no box, window or event loop. Two of them walk a
 * table of cases, where the trace names the row that failed. Wording and punctuation are compared
 * exactly, so a changed phrase has to be changed here too.
 */
#include "TolvanUI/models/repos/RepoTexts.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui::testing {
namespace {

// The rows sit on both sides of each change of unit. 1209599 s is one second short of 14 days and
// reads 13d, while 1209600 s reads 2w. 10367999 s is just under 120 days and reads 17w, and 120
// days read 4mo. Anything under a minute is raised to 1m, including a time ahead of now.
TEST(RepoTexts, AgesAreCompact) {
    const Timestamp now = Timestamp::fromMillis(2'000'000'000'000);
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {{59, "1m"},        {60, "1m"},        {3599, "59m"},    {3600, "1h"},
                          {86399, "23h"},    {86400, "1d"},     {1209599, "13d"}, {1209600, "2w"},
                          {10367999, "17w"}, {10368000, "4mo"}, {-30, "1m"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The extra 400 ms puts each age between whole seconds: 3599 is tested as 3599.4 s and
        // must still read 59m, so a fraction may not be rounded up into the next unit.
        EXPECT_EQ(RepoTexts::ageText(Timestamp::fromMillis(now.millisSinceEpoch - c.seconds * 1000 - 400), now),
                  c.text);
    }
    EXPECT_EQ(RepoTexts::ageText(std::nullopt, now), "");
}

// Lines come in a fixed order: the other upstream if there is one, then behind, ahead, gone and
// the age. An unset field adds no line, while a zero does.
TEST(RepoTexts, TrackingLinesSayHowTheBranchStands) {
    struct Case {
        const char* what;
        std::optional<std::string> other;
        std::optional<std::int64_t> behind, ahead;
        std::optional<bool> gone;
        // An empty phrase adds no line, just like an unset one; the row with zero commits passes
        // one.
        std::optional<QString> phrase;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
        {"behind and ahead",
         std::nullopt,
         1,
         3,
         std::nullopt,
         std::nullopt,
         {"Behind its remote by 1 commit, as of the last fetch.", "Ahead of its remote by 3 commits."}},
        {"ahead with an age",
         std::nullopt,
         std::nullopt,
         2,
         std::nullopt,
         QStringLiteral("3d ago"),
         {"Ahead of its remote by 2 commits.", "Last commit 3d ago."}},
        {"zero takes the plural, gone",
         std::nullopt,
         0,
         std::nullopt,
         true,
         QString(),
         {"Behind its remote by 0 commits, as of the last fetch.",
          "Its remote branch is gone, as of the last fetch (deleted on the remote)."}},
        {"another upstream ignores ahead and the age",
         std::string("origin/main"),
         2,
         5,
         true,
         QStringLiteral("1h ago"),
         {"Tracks origin/main, not a remote branch of its own name.",
          "Behind origin/main by 2 commits, as of the last fetch.", "origin/main is gone, as of the last fetch."}},
        {"another upstream alone",
         std::string("origin/main"),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Tracks origin/main, not a remote branch of its own name."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GitRef ref;
        ref.name = "feature";
        ref.otherUpstream = c.other;
        ref.behind = c.behind;
        ref.ahead = c.ahead;
        ref.upstreamGone = c.gone;
        EXPECT_EQ(RepoTexts::trackingLines(ref, c.phrase), c.lines);
    }
}

// The three entries differ only in path, so they must add up to one figure, 3M.
TEST(RepoTexts, CountsOfChangesStashesAndWorktrees) {
    GitStatus status;
    for (int i = 0; i < 3; ++i) {
        GitStatusEntry e;
        e.path = "m" + std::to_string(i);
        e.unstaged = GitFileChange::Status::Modified;
        status.entries.push_back(e);
    }
    GitStatusEntry conflicted;
    conflicted.path = "c";
    conflicted.conflicted = true;
    // As the box reads an unmerged path: changed in the working tree too,
    // yet counted once, as conflicted, not as modified.
    conflicted.unstaged = GitFileChange::Status::Modified;
    EXPECT_EQ(RepoTexts::changeCounts(status), "3M");
    // A conflict alone leaves the short form empty, whereas the long line below still spells out
    // its zeros.
    EXPECT_EQ(RepoTexts::changeCounts(GitStatus{.entries = {conflicted}}), "");
    EXPECT_EQ(RepoTexts::countsLine(GitStatus{.entries = {conflicted}}),
              "0 modified \u00b7 0 untracked \u00b7 0 staged");
    EXPECT_EQ(RepoTexts::stashesTitle(1), "1 stash");
    EXPECT_EQ(RepoTexts::stashesTitle(2), "2 stashes");
    GitWorktree plain, agent;
    agent.isAgent = true;
    EXPECT_EQ(RepoTexts::worktreesCount({plain, plain}), "2");
    // Agent worktrees are taken out of the first number, so one of each gives 1 + 1, not 2 + 1.
    // The word stays plural even for one.
    EXPECT_EQ(RepoTexts::worktreesCount({plain, agent}), "1 + 1 agents");
}

}  // namespace
}  // namespace tolvan::ui::testing
