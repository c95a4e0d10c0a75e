/*
 * Runs confirmed removals of worktrees, branches, stashes and repositories against a faked box and
 * checks where each attempt ends: done with a banner, asked again with force and a reason,
 * reported as an error, or refused because a step is running. The fake's failure or answer is set
 * before the removal runs, and the outcome is then read from the requests sent, the pending
 * removal and the banners. State is built anew for each table case, so a question left by one
 * cannot satisfy another.
 */
#include "TolvanUI/models/git/steps/RemovalActions.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

GitWorktree sideWorktree(bool locked = false) {
    GitWorktree worktree;
    worktree.id = "shop--side";
    worktree.repo = "shop";
    worktree.name = "side";
    worktree.path = "/w/side";
    worktree.locked = locked;
    return worktree;
}

TEST(RemovalActions, AWorktreeIsAskedAgainForcedOnlyAfterGitRefusedChangesOrALock) {
    // This and the lock error carry the same code, so it is the wording of the sentence that tells
    // them apart. The box's own text is shown as the reason for changes, while a lock gets a
    // sentence written for it.
    const APIError dirty("invalid", "'/w/side' contains modified or untracked files, use --force to delete it");
    const APIError locked("invalid",
                          "cannot remove a locked working tree, lock reason: agent\nuse 'remove -f -f' "
                          "to override or unlock first");
    const APIError other("not_found", "no such checkout");
    struct Case {
        const char* what;
        bool forced;
        std::optional<APIError> error;
        std::optional<std::string> reason;  // the question asked again
        bool reported;
        std::optional<QString> banner;
    };
    // Force is offered once at most: the same refusal that asks again after a plain attempt is
    // reported after a forced one. Without that, a worktree git keeps refusing would be asked
    // about without end.
    const Case cases[] = {
        {"removed", false, std::nullopt, std::nullopt, false, QStringLiteral("Removed side.")},
        {"changes", false, dirty, dirty.sentence(), false, std::nullopt},
        {"locked", false, locked, std::string("side is locked, so git refused to remove it."), false, std::nullopt},
        {"another error", false, other, std::nullopt, true, std::nullopt},
        {"a forced one fails", true, dirty, std::nullopt, true, std::nullopt},
        {"forced and removed", true, std::nullopt, std::nullopt, false, QStringLiteral("Removed side.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        parts->git().setWorktrees("shop", {sideWorktree()});
        parts->git().activateWorktree(sideWorktree(), false);
        if (c.error) h.client->fail("removeWorktree", *c.error);
        const PendingRemoval asked{sideWorktree(), c.forced, std::nullopt};
        h.run(parts->gitSteps().removals().remove(asked));
        EXPECT_EQ(h.client->calls("removeWorktree").front().args, nlohmann::json::array({"shop--side", c.forced}));
        const auto& pending = parts->gitSteps().questions().pendingRemoval();
        EXPECT_EQ(pending.has_value(), c.reason.has_value());
        if (pending) {
            // The new question already carries force, so confirming it sends true where the first
            // attempt sent false.
            EXPECT_TRUE(pending->forced);
            EXPECT_EQ(pending->reason, c.reason);
            EXPECT_EQ(pending->target, asked.target);
        }
        EXPECT_EQ(parts->banners().errorBanner().has_value(), c.reported);
        EXPECT_EQ(parts->banners().banner(), c.banner);
        // Removed: the main worktree is the one in use again.
        EXPECT_EQ(parts->git().activeCheckout("shop"), c.banner ? "shop" : "shop--side");
    }
}

TEST(RemovalActions, AnUnmergedBranchIsAskedAgainAndTheLastOutputLineIsShown) {
    // Git may warn before it reports, and the output ends in blank lines. The banner takes the
    // last line with text, so the warning and the empty lines are passed over.
    GitActionResult deleted = stepResult("warning: deleting branch 'x'\nDeleted branch x (was 1a2b3c4).\n\n");
    struct Case {
        const char* what;
        bool forced;
        std::optional<APIError> error;
        std::optional<std::string> reason;
        bool reported;
        std::optional<QString> banner;
    };
    // The "not found" row has the code "invalid" as well, yet it is reported and not asked again.
    // The code alone therefore doesn't decide; the sentence does.
    const APIError unmerged("invalid", "error: the branch 'x' is not fully merged.");
    const Case cases[] = {
        {"deleted", false, std::nullopt, std::nullopt, false, QStringLiteral("Deleted branch x (was 1a2b3c4).")},
        {"not merged", false, unmerged, std::string("x is not merged. Its commits are only in it."), false,
         std::nullopt},
        {"forced fails", true, unmerged, std::nullopt, true, std::nullopt},
        {"another error", false, APIError("invalid", "branch 'x' not found"), std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        // The removal names the repository "shop", but a linked worktree is in use, so the
        // checkout that the request names can be told from the repository.
        parts->git().setWorktrees("shop", {sideWorktree()});
        parts->git().activateWorktree(sideWorktree(), false);
        if (c.error) h.client->fail("deleteBranch", *c.error);
        else h.client->answer("deleteBranch", deleted);
        h.run(parts->gitSteps().removals().remove(PendingRemoval{PendingRemoval::Branch{"shop", "x"}, c.forced, {}}));
        // Deleted from the checkout in use.
        EXPECT_EQ(h.client->calls("deleteBranch").front().args, nlohmann::json::array({"shop--side", "x", c.forced}));
        const auto& pending = parts->gitSteps().questions().pendingRemoval();
        EXPECT_EQ(pending ? pending->reason : std::nullopt, c.reason);
        EXPECT_EQ(parts->banners().errorBanner().has_value(), c.reported);
        EXPECT_EQ(parts->banners().banner(), c.banner);
        // The refs are read again after a deletion, and not after a refusal, which leaves the
        // branch where it was.
        EXPECT_EQ(h.client->callCount("refs"), c.banner ? 1u : 0u);
    }
}

TEST(RemovalActions, RemovalsAreRefusedWhileTheirCheckoutIsBusy) {
    GitStash stash;
    stash.index = 0;
    stash.hash = "abc";
    GitRepo repo{"shop", "shop", "/w/shop"};
    struct Case {
        const char* what;
        PendingRemoval removal;
        std::string busy;
        const char* op;
    };
    // Each kind is held back by its own key: a worktree by its id, a branch or stash by the
    // checkout it is removed from. A repository also has to wait for "shop+worktree", the key set
    // while a worktree is being made for it.
    const Case cases[] = {
        {"worktree", PendingRemoval{sideWorktree(), false, {}}, "shop--side", "removeWorktree"},
        {"branch", PendingRemoval{PendingRemoval::Branch{"shop", "x"}, false, {}}, "shop", "deleteBranch"},
        {"stash", PendingRemoval{PendingRemoval::Stash{"shop", stash}, false, {}}, "shop", "stashAction"},
        {"repository with a worktree being made", PendingRemoval{repo, false, {}}, "shop+worktree", "deleteRepo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        bool repoRemoverCalled = false;
        // The repository can leave through this callback instead of a direct request, so both ways
        // have to stay unused.
        parts->gitSteps().removals().setRepoRemover([&repoRemoverCalled](std::string) -> QCoro::Task<bool> {
            repoRemoverCalled = true;
            co_return true;
        });
        parts->gitSteps().runner().markBusy(c.busy, QStringLiteral("Pulling\u2026"));
        h.run(parts->gitSteps().removals().remove(c.removal));
        EXPECT_EQ(h.client->callCount(c.op), 0u);
        EXPECT_FALSE(repoRemoverCalled);
        EXPECT_FALSE(parts->gitSteps().questions().pendingRemoval());
        EXPECT_EQ(parts->banners().banner(), GitStepRunner::busyText(c.busy, QStringLiteral("Pulling\u2026")));
    }
}

TEST(RemovalActions, AStashDropReloadsTheListAndARepositoryLeavesWithItsFolder) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    GitStash stash;
    stash.index = 1;
    stash.hash = "abc";
    // Git numbers stashes by position, so an index can come to mean another stash when the list
    // changes. The hash goes along with index 1 to pin down which one is meant, and this refusal
    // stands for a list that moved in between.
    h.client->fail("stashAction", APIError("conflict", "the stash list changed"));
    h.run(parts->gitSteps().removals().remove(PendingRemoval{PendingRemoval::Stash{"shop", stash}, false, {}}));
    EXPECT_EQ(h.client->calls("stashAction").front().args, nlohmann::json::array({"shop", 1, "drop", "abc"}));
    EXPECT_GE(h.client->callCount("stashes"), 1u);  // reloaded after the refusal too

    // The window's own repository state removes it from the box.
    h.run(parts->gitSteps().removals().remove(PendingRemoval{GitRepo{"web", "web", "/home/you/web"}, false, {}}));
    ASSERT_EQ(h.client->callCount("deleteRepo"), 1u);
    EXPECT_EQ(h.client->calls("deleteRepo").front().args, nlohmann::json::array({"web"}));
    EXPECT_EQ(parts->banners().banner(), QStringLiteral("web left Tolvanbox. Its folder stays at /home/you/web."));
}

}  // namespace
}  // namespace tolvan::ui::testing
