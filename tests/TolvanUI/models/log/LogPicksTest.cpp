/*
 * Checks the revert and cherry-pick entries offered for a commit against the state of the
 * checkout. Each case first works out whether the log shows the checkout's own branch, then passes
 * that answer to the entry builder with the commit and the same status, which may be null.
 */
#include "TolvanUI/models/log/LogPicks.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "tests/TolvanUI/models/log/LogCardFixture.h"

namespace tolvan::ui::testing {
namespace {

TEST(LogPicks, EntriesReadTheCheckoutsStatus) {
    GitStatus clean;
    clean.branch = "main";
    // The branch stays unset here, which is what makes this status count as detached: no branch
    // name in the title, and both picks are disabled.
    GitStatus detached;
    const GitCommit single = logCommit("abcdef0123", std::vector<std::string>{"p"});
    // A second parent makes this a merge, which disables both picks even on another branch.
    const GitCommit merge = logCommit("abcdef0123", std::vector<std::string>{"p", "q"});
    const struct Case {
        const char* name;
        const GitCommit* commit;
        std::string ref;
        const GitStatus* status;
        QString cherryTitle;
        bool revertEnabled;
        bool cherryEnabled;
    } cases[] = {
        {"own branch", &single, "main", &clean, QStringLiteral("Cherry-pick onto main\u2026"), true, false},
        {"HEAD of the checkout", &single, "HEAD", &clean, QStringLiteral("Cherry-pick onto main\u2026"), true, false},
        {"another branch", &single, "topic", &clean, QStringLiteral("Cherry-pick onto main\u2026"), true, true},
        {"no status loaded", &single, "topic", nullptr, QStringLiteral("Cherry-pick\u2026"), true, true},
        {"a merge commit", &merge, "topic", &clean, QStringLiteral("Cherry-pick onto main\u2026"), false, false},
        {"detached", &single, "topic", &detached, QStringLiteral("Cherry-pick\u2026"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both repo arguments are equal, so only the ref and the status vary the answer between
        // cases.
        const bool shows = LogPicks::showsCheckoutBranch(c.ref, "repo", "repo", c.status);
        const auto entries = LogPicks::entries(*c.commit, shows, c.status);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].pick, GitPick::Revert);
        EXPECT_EQ(entries[0].title, QStringLiteral("Revert Commit\u2026"));
        // An entry is enabled when it has no reason; a reason says why it is disabled and doubles
        // as the tooltip.
        EXPECT_EQ(!entries[0].reason, c.revertEnabled);
        EXPECT_EQ(entries[1].title, c.cherryTitle);
        EXPECT_EQ(!entries[1].reason, c.cherryEnabled);
        if (entries[1].reason) EXPECT_EQ(entries[1].toolTip, *entries[1].reason);
        else EXPECT_EQ(entries[1].toolTip, QStringLiteral("A copy of it becomes a new commit. Nothing is pushed."));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
