/*
 * Checks how a git status, a busy label, the known remotes and a fetch time are turned into the
 * one element that shows for a branch, and which step a sync then runs. The same status feeds
 * both: sync is passed the status that was shown, so the step matches the title on screen. The
 * tests compare plain values; just the sync test needs a harness, to run its coroutine against a
 * recording fake.
 */
#include "TolvanUI/models/git/steps/RepoBranchState.h"

#include <gtest/gtest.h>

#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeGitSteps.h"

namespace tolvan::ui::testing {
namespace {

// A count left out means it is not known, which differs from 0. The conflicted paths are made
// distinct, c0.c, c1.c and so on, and each adds one to the number in a label such as "Unmerged · 2
// !".
GitStatus repoBranchStatus(std::optional<std::string> branch, std::optional<std::string> upstream,
                           std::optional<std::int64_t> behind = std::nullopt,
                           std::optional<std::int64_t> ahead = std::nullopt,
                           std::optional<GitOperation> operation = std::nullopt, int conflicted = 0) {
    GitStatus s;
    s.branch = std::move(branch);
    s.upstream = std::move(upstream);
    s.behind = behind;
    s.ahead = ahead;
    s.operation = operation;
    for (int i = 0; i < conflicted; ++i) s.entries.push_back(conflictedEntry("c" + std::to_string(i) + ".c"));
    return s;
}

using Shows = RepoBranchState::Shows;

TEST(RepoBranchState, TheFirstFittingElementShows) {
    const GitRemoteInfo origin{{"origin"}, std::nullopt};
    // An empty list and no list at all are different answers. Empty means loaded and without a
    // remote, which shows "No remote"; none means not loaded yet, where publishing is still
    // offered, to "the remote".
    const GitRemoteInfo none{{}, std::nullopt};
    const GitRemoteInfo two{{"origin", "fork"}, std::nullopt};
    const std::optional<QString> fetched = QStringLiteral("Fetched 7 min ago");
    struct Case {
        const char* what;
        std::optional<GitStatus> status;
        std::optional<QString> busy;
        std::optional<GitRemoteInfo> remotes;
        Shows shows;
        QString text;  // the element's text, or the sync title
        std::optional<QString> badge;
        PaletteRole tint;
        // Filled when the branch is both behind and ahead: the badge then shows the pull, ↓3, and
        // this keeps the ↑1 that a push would still have to send. When the branch is just ahead,
        // the count moves to the badge and this stays empty.
        std::optional<QString> alsoAhead;
        QString toolTip;
    };
    // Rows meet several conditions at once to pin down the order. The first has a busy label, a
    // stopped merge and no remote, and Busy wins; the second drops the busy label, and the merge
    // wins over the missing remote. After those come no remote, then publish or sync. A branch
    // needs publishing when it has no upstream or one of another name, as feature tracking
    // origin/feature-x.
    const Case cases[] = {
        {"busy wins over everything",
         repoBranchStatus("main", "origin/main", std::nullopt, std::nullopt, GitOperation::Merge),
         QStringLiteral("Pulling\u2026"), none, Shows::Busy, "Pulling\u2026", std::nullopt, PaletteRole::Muted,
         std::nullopt, ""},
        {"a stopped merge with two conflicts",
         repoBranchStatus("main", "origin/main", std::nullopt, std::nullopt, GitOperation::Merge, 2), std::nullopt,
         none, Shows::Operation, "Merge \u00b7 2 !", std::nullopt, PaletteRole::Muted, std::nullopt,
         "The merge stopped. Resolve, then continue or abort in the changes card."},
        {"a rebase with nothing left in conflict",
         repoBranchStatus("main", "origin/main", std::nullopt, std::nullopt, GitOperation::Rebase), std::nullopt,
         origin, Shows::Operation, "Rebase", std::nullopt, PaletteRole::Muted, std::nullopt,
         "The rebase stopped. Resolve, then continue or abort in the changes card."},
        // A stash that conflicted leaves paths unmerged with no operation.
        {"unmerged paths with no operation, before no remote",
         repoBranchStatus("main", "origin/main", std::nullopt, std::nullopt, std::nullopt, 2), std::nullopt, none,
         Shows::Operation, "Unmerged \u00b7 2 !", std::nullopt, PaletteRole::Muted, std::nullopt,
         "Unmerged paths, with no merge or rebase stopped (a stash that conflicted, say). Resolve them in the changes "
         "card."},
        {"no remote, even before a status", std::nullopt, std::nullopt, none, Shows::NoRemote, "No remote",
         std::nullopt, PaletteRole::Muted, std::nullopt,
         "This repo has no remote, so there is nothing to pull or push. Add one in the terminal (git remote add "
         "origin <url>)."},
        {"no status yet", std::nullopt, std::nullopt, origin, Shows::Sync, "Fetch", std::nullopt, PaletteRole::Muted,
         std::nullopt, "Fetch.\nFetched 7 min ago."},
        {"behind and ahead", repoBranchStatus("feature", "origin/feature", 3, 1), std::nullopt, origin, Shows::Sync,
         "Pull", QStringLiteral("\u21933"), PaletteRole::Blue, QStringLiteral("\u21911"),
         "Pull (fast-forward only).\nFetched 7 min ago."},
        {"only ahead", repoBranchStatus("feature", "origin/feature", 0, 2), std::nullopt, origin, Shows::Sync, "Push",
         QStringLiteral("\u21912"), PaletteRole::Green, std::nullopt, "Push.\nFetched 7 min ago."},
        {"detached head is never published", repoBranchStatus(std::nullopt, std::nullopt), std::nullopt, origin,
         Shows::Sync, "Fetch", std::nullopt, PaletteRole::Muted, std::nullopt, "Fetch.\nFetched 7 min ago."},
        {"no upstream, two remotes", repoBranchStatus("feature", std::nullopt), std::nullopt, two, Shows::Publish,
         "Publish", std::nullopt, PaletteRole::Muted, std::nullopt, "Publish feature: Push it and track it on origin."},
        {"upstream of another name", repoBranchStatus("feature", "origin/feature-x"), std::nullopt, two, Shows::Publish,
         "Publish", std::nullopt, PaletteRole::Muted, std::nullopt,
         "Publish feature: Push it to origin/feature and track that. It tracks origin/feature-x, a branch of another "
         "name: the upstream moves from origin/feature-x to origin/feature, nothing is pushed to origin/feature-x."},
        {"remotes not loaded name the remote", repoBranchStatus("feature", std::nullopt), std::nullopt, std::nullopt,
         Shows::Publish, "Publish", std::nullopt, PaletteRole::Muted, std::nullopt,
         "Publish feature: Push it and track it on the remote."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RepoBranchState s = RepoBranchState::of({c.status, c.busy, c.remotes, fetched});
        EXPECT_EQ(s.shows, c.shows);
        EXPECT_EQ(c.shows == Shows::Sync ? s.syncTitle : s.text, c.text);
        EXPECT_EQ(s.badge, c.badge);
        EXPECT_EQ(s.tint, c.tint);
        EXPECT_EQ(s.alsoAhead, c.alsoAhead);
        EXPECT_EQ(s.toolTip, c.toolTip);
    }
}

TEST(RepoBranchState, PublishNamesTheLongestRemoteTheUpstreamStartsWith) {
    struct Case {
        const char* what;
        std::optional<std::string> upstream;
        std::vector<std::string> remotes;
        std::string remote;
    };
    // Remote names may contain slashes, so a/b/c could be branch b/c on a or branch c on a/b; the
    // longer match is taken. With no upstream, origin is taken even when listed second. Failing
    // that it is the first in the list, so gone/x with fork and mine gives fork.
    const Case cases[] = {
        {"longer match wins", "a/b/c", {"a", "a/b"}, "a/b"},
        {"origin without an upstream", std::nullopt, {"upstream", "origin"}, "origin"},
        {"the only remote", std::nullopt, {"fork"}, "fork"},
        {"an upstream of no listed remote", "gone/x", {"fork", "mine"}, "fork"},
        {"no remotes", std::nullopt, {}, "the remote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RepoBranchState::publishRemote(repoBranchStatus("feature", c.upstream), c.remotes), c.remote);
    }
}

TEST(RepoBranchState, SyncRunsTheStepOfTheStatusItShowed) {
    struct Case {
        const char* what;
        std::optional<GitStatus> shown;
        const char* step;
    };
    // Being behind comes first: with 2 behind and 1 ahead the step is a pull, as git rejects a
    // push that isn't a fast-forward.
    const Case cases[] = {
        {"no status: fetch", std::nullopt, "fetch shop"},
        {"behind: pull fast-forward only", repoBranchStatus("main", "origin/main", 2, 1), "pull shop ffOnly"},
        {"ahead: push", repoBranchStatus("main", "origin/main", 0, 1), "push shop"},
        {"even: fetch", repoBranchStatus("main", "origin/main", 0, 0), "fetch shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        FakeGitSteps steps;
        h.run(RepoBranchState::sync(steps, "shop", c.shown));
        // The whole list is compared, so a second step run along the way would fail the test too.
        EXPECT_EQ(steps.calls, (std::vector<std::string>{c.step}));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
