/*
 * Tests how a Git step runs from start to end: GitStepRunner marks the checkout busy, calls the
 * box, and on success stores the returned status, shows the last useful output line and refreshes
 * what the step may have changed. After a failure it usually reads the status again and picks its
 * words from what that shows. Most tests start a step through BranchActions, GitActions or
 * runGitStep against a fake client with scripted answers, then look at banners, cards and call
 * counts. The last tests cover opening the changes card, listing repositories and cutting output
 * down to one line.
 */
#include "TolvanUI/models/git/state/GitStepRunner.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/BranchActions.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

TEST(GitStepRunner, OneStepPerCheckoutAtATimeWhileOtherCheckoutsGoOn) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    GitStepRunner& runner = parts->gitSteps().runner();
    BranchActions& branches = parts->gitSteps().branches();
    // Connected before the first step, so that the changes of both the pull and the fetch are
    // counted.
    QSignalSpy busy(&runner, &GitStepRunner::gitBusyChanged);
    h.client->answer("pull", stepResult("Updating 1a2b..3c4d\nFast-forward\n  2 files changed  \n\n"));
    // Holds the pull open, which keeps "shop" busy while the other steps are tried.
    h.client->deferNext("pull");
    auto pulling = branches.pull("shop", GitPullMode::FfOnly);
    EXPECT_EQ(runner.gitBusy().at("shop"), QStringLiteral("Pulling\u2026"));

    // The same checkout: nothing is sent, the banner says why; its remote
    // info is still read and the fetch still counts as done by hand.
    h.run(branches.fetch("shop"));
    EXPECT_EQ(h.client->callCount("fetch"), 0u);
    EXPECT_EQ(parts->banners().banner(), QStringLiteral("shop is busy (Pulling\u2026). Try again when it ends."));
    EXPECT_EQ(h.client->callCount("remotes"), 1u);
    EXPECT_TRUE(branches.syncedByHand().contains("shop"));

    // Another checkout of the same repository is not held up.
    h.client->answer("fetch", stepResult("", std::string("fix")));
    h.run(branches.fetch("shop--fix"));
    EXPECT_EQ(h.client->callCount("fetch"), 1u);
    // The fetch has already cleared its own entry, so the one that is left belongs to the pull.
    EXPECT_EQ(runner.gitBusy().size(), 1u);
    ASSERT_TRUE(parts->git().repoStatus("shop--fix"));
    EXPECT_EQ(parts->git().repoStatus("shop--fix")->branch, "fix");

    h.client->release("pull");
    h.run(std::move(pulling));
    EXPECT_TRUE(runner.gitBusy().empty());
    EXPECT_EQ(parts->banners().banner(), QStringLiteral("2 files changed"));  // the last line worth showing
    ASSERT_TRUE(parts->git().repoStatus("shop"));
    EXPECT_EQ(parts->git().repoStatus("shop")->branch, "main");
    // Two steps ran, and each sets its busy text and clears it again, which makes at least four
    // changes.
    EXPECT_GE(busy.count(), 4);

    // The returned status counts as just loaded: no second status read.
    h.run(parts->git().loadStatus("shop"));
    EXPECT_EQ(h.client->callCount("status"), 0u);
}

TEST(GitStepRunner, AnEmptyMessageLeavesTheBannerAndTheStepAnswersItsResult) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    // A known text is put up first, to tell a banner left alone from one that was cleared or
    // replaced.
    parts->banners().setBanner(QStringLiteral("Before."));
    h.client->answer("push", stepResult(""));
    // The runner gets the step as a callable and passes in the client itself, so it can decide
    // whether and when the call is made.
    GitStepRunner::Call push = [](TolvanGitActionClient& c) { return c.push("shop", false); };
    const auto result =
        h.run(parts->gitSteps().runner().runGitStep("shop", QStringLiteral("Pushing\u2026"), false, std::move(push)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status.branch, "main");
    EXPECT_EQ(parts->banners().banner(), QStringLiteral("Before."));
}

TEST(GitStepRunner, AFailureIsWordedFromTheStatusReadAfterIt) {
    GitStatus merging;
    merging.branch = "main";
    merging.operation = GitOperation::Merge;
    merging.entries = {conflictedEntry("a.c"), conflictedEntry("b.c"), conflictedEntry("c.c")};
    GitStatus rebasing;
    rebasing.operation = GitOperation::Rebase;
    GitStatus clean;
    clean.branch = "main";
    // Conflicts without an operation: a stash apply leaves conflicted files, but there is nothing
    // to continue or abort afterwards.
    GitStatus conflictedApply;
    conflictedApply.branch = "main";
    conflictedApply.entries = {conflictedEntry("a.c"), conflictedEntry("b.c")};
    struct Case {
        const char* what;
        // What the window knew before the step; nullopt is a window that has not loaded a status
        // yet. Comparing it with the status read afterwards shows whether the step itself caused
        // the conflicts.
        std::optional<GitStatus> before;
        GitStatus after;
        APIError error;
        std::optional<QString> banner;
        std::optional<std::string> errorSentence;
        std::optional<std::string> errorDetails;
        bool opensChanges;
        bool gitMissing;
    };
    // An operation that is new after the step gets a plain banner with the number of conflicted
    // files, here 3, and opens the changes card. One that was already waiting gives an error
    // saying it still waits, with the box's words as details. New conflicts without an operation
    // keep the box's sentence and open the card, while conflicts that were there before open
    // nothing. A missing Git shows neither banner, only the availability flag.
    const Case cases[] = {
        {"a pull that stopped a merge on conflicts", std::nullopt, merging,
         APIError("conflict", "automatic merge failed"),
         QStringLiteral("Merge stopped with 3 conflicted. Resolve them in the changes card."), std::nullopt,
         std::nullopt, true, false},
        {"a continue that failed while the rebase still waits", rebasing, rebasing,
         APIError("conflict", "could not apply 1a2b3c4"), std::nullopt,
         "The rebase is stopped and this step failed. It still waits.", "Could not apply 1a2b3c4.", false, false},
        {"a stash apply that left conflicts and no operation", clean, conflictedApply,
         APIError("conflict", "the stash conflicts in a.c and b.c: resolve them in the changes card"), std::nullopt,
         "The stash conflicts in a.c and b.c: resolve them in the changes card.", std::nullopt, true, false},
        {"a failure on files that were conflicted before", conflictedApply, conflictedApply,
         APIError("invalid", "needs merge"), std::nullopt, "Needs merge.", std::nullopt, false, false},
        {"a plain failure", clean, clean, APIError("invalid", "no upstream"), std::nullopt, "No upstream.",
         std::nullopt, false, false},
        {"git is missing", clean, clean, APIError("git_missing", "git is not installed"), std::nullopt, std::nullopt,
         std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        if (c.before) parts->git().setRepoStatus("shop", *c.before);
        h.client->fail("pull", c.error);
        h.client->answer("status", c.after);
        h.run(parts->gitSteps().branches().pull("shop", GitPullMode::FfOnly));
        EXPECT_EQ(h.client->callCount("status"), 1u);  // read fresh after the failure
        EXPECT_EQ(parts->banners().banner(), c.banner);
        // Presence is compared first, and the sentence is read only when both sides have one, so a
        // missing error fails the test instead of dereferencing an empty optional.
        EXPECT_EQ(parts->banners().errorBanner().has_value(), c.errorSentence.has_value());
        if (c.errorSentence && parts->banners().errorBanner()) {
            EXPECT_EQ(parts->banners().errorBanner()->sentence, *c.errorSentence);
            if (c.errorDetails) {
                EXPECT_EQ(parts->banners().errorBanner()->details, c.errorDetails);
            }
        }
        const auto& cards = parts->workspace().cards();
        // No card was placed beforehand, so a card found here was opened by the failed step.
        EXPECT_EQ(cards.size(), c.opensChanges ? 1u : 0u);
        if (c.opensChanges && !cards.empty()) {
            const CardBody body = cards.front()->model().body();
            ASSERT_TRUE(body.as<CardBody::Diff>());
            EXPECT_EQ(body.as<CardBody::Diff>()->repo, "shop");
            EXPECT_EQ(body.as<CardBody::Diff>()->from, "HEAD");
            EXPECT_EQ(body.as<CardBody::Diff>()->to, "WORKTREE");
            EXPECT_EQ(parts->workspace().focusedId(), cards.front()->id());
        }
        EXPECT_EQ(parts->git().availability().gitMissing(), c.gitMissing);
        // A failed step must free the checkout as well, or later steps on it would be refused as
        // busy.
        EXPECT_TRUE(parts->gitSteps().runner().gitBusy().empty());
    }
}

TEST(GitStepRunner, AWriteRefusedForOtherDevicesNamesTheProjectsSwitch) {
    const APIError off(
        "forbidden",
        "git writes from other devices are off for shop: on the computer, Settings \u2192 Projects \u2192 Git Writes");
    // Carries the same code as the error above, so the code alone cannot tell the project's switch
    // from another refusal.
    const APIError driver("forbidden", "this repo sets filter.lfs.process, so other devices may not write it");
    struct Case {
        const char* what;
        bool ownBox;
        APIError error;
        std::string sentence;
        bool statusRead;
    };
    // The short sentence needs both a box that is not the window's own and the message about the
    // switch. The own box gets the full message, since its settings are on this computer, and the
    // filter refusal is worded like an ordinary failure. Those two also read the status again.
    const Case cases[] = {
        {"another box, the project's switch is off", false, off,
         "Git writes from other devices are off for this project.", false},
        {"another box, refused for another reason", false, driver,
         "This repo sets filter.lfs.process, so other devices may not write it.", true},
        {"the own box words the box's error", true, off,
         "Git writes from other devices are off for shop: on the computer, Settings \u2192 Projects \u2192 Git Writes.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        parts->projectList().setOwnBox(c.ownBox);
        h.client->fail("commit", c.error);
        h.client->answer("status", GitStatus{});
        EXPECT_FALSE(h.run(parts->gitSteps().actions().commit("shop", "Fix", false, false)));
        ASSERT_TRUE(parts->banners().errorBanner());
        EXPECT_EQ(parts->banners().errorBanner()->sentence, c.sentence);
        // The box changed nothing, so nothing is read again.
        EXPECT_EQ(h.client->callCount("status"), c.statusRead ? 1u : 0u);
        if (!c.statusRead) {
            // The shortened banner keeps the box's full sentence, with the path to the setting, in
            // its details.
            EXPECT_EQ(parts->banners().errorBanner()->details, c.error.sentence());
        }
    }
}

TEST(GitStepRunner, InPlaceStepsPatchTheCardsAndOthersReloadOnlyLoadedOnes) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    // The last argument says whether the card has been shown and so has loaded its changes. The
    // five cards differ in one respect each: never shown, compared from the index, comparing two
    // branches, or belonging to another checkout.
    GitStepTestCard& worktree = placeChangesCard(parts->workspace(), 1, "shop", "HEAD", "WORKTREE", true);
    GitStepTestCard& neverShown = placeChangesCard(parts->workspace(), 2, "shop", "HEAD", "WORKTREE", false);
    GitStepTestCard& staged = placeChangesCard(parts->workspace(), 3, "shop", "INDEX", "WORKTREE", true);
    GitStepTestCard& commits = placeChangesCard(parts->workspace(), 4, "shop", "main", "feature", true);
    GitStepTestCard& other = placeChangesCard(parts->workspace(), 5, "shop--fix", "HEAD", "WORKTREE", true);
    GitStepRunner& runner = parts->gitSteps().runner();
    std::vector<std::string> stashLoads;
    // Stands in for the stash list and records forced loads. The checkout is taken by value, so
    // the coroutine owns its copy.
    runner.setStashLoader([&stashLoads](std::string checkout, bool force) -> QCoro::Task<> {
        if (force) stashLoads.push_back(checkout);
        co_return;
    });

    // Answers each call, since both steps below go through stage.
    h.client->answerAlways("stage", stepResult(""));
    GitStepRunner::Call stage = [](TolvanGitActionClient& c) { return c.stage("shop", GitStageRequest{}); };
    // The true marks the step as in place, which is what keeps the cards from reloading.
    h.run(runner.runGitStep("shop", QStringLiteral("Staging\u2026"), true, std::move(stage)));
    // In place: the cards of uncommitted changes take the status (their "to"
    // is the working tree), nothing is read again.
    EXPECT_EQ(worktree.statuses.size(), 1u);
    // A card that was never shown takes the new status too, because handing it over costs no call
    // to the box.
    EXPECT_EQ(neverShown.statuses.size(), 1u);
    EXPECT_EQ(staged.statuses.size(), 1u);
    EXPECT_TRUE(commits.statuses.empty());
    EXPECT_TRUE(other.statuses.empty());
    EXPECT_EQ(h.client->callCount("refs") + h.client->callCount("worktrees"), 0u);
    EXPECT_TRUE(stashLoads.empty());
    EXPECT_EQ(worktree.loads + neverShown.loads + staged.loads, 0);

    // Sends the same request as the step above, so the different outcome comes from the false
    // passed to runGitStep and not from what was sent.
    GitStepRunner::Call discard = [](TolvanGitActionClient& c) { return c.stage("shop", GitStageRequest{}); };
    h.run(runner.runGitStep("shop", QStringLiteral("Discarding\u2026"), false, std::move(discard)));
    // The reloads go on after the step's own task has ended, so they are drained before they are
    // counted.
    h.drain();
    EXPECT_EQ(h.client->calls("refs").size(), 1u);
    EXPECT_EQ(h.client->calls("worktrees").size(), 1u);
    EXPECT_EQ(stashLoads, std::vector<std::string>{"shop"});
    EXPECT_EQ(worktree.loads, 1);
    EXPECT_EQ(neverShown.loads, 0);  // never shown, so never loaded behind its back
    EXPECT_EQ(staged.loads, 1);
    // The branch comparison does not involve the working tree, and the card below belongs to
    // "shop--fix", so a step on "shop" reloads neither.
    EXPECT_EQ(commits.loads, 0);
    EXPECT_EQ(other.loads, 0);
}

TEST(GitStepRunner, OpenChangesFocusesTheFirstWorkingTreeCardOrOpensOne) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    GitStepRunner& runner = parts->gitSteps().runner();
    // Compares with the index and not with the working tree, so it must be passed over although it
    // comes first and has the focus.
    placeChangesCard(parts->workspace(), 1, "shop", "HEAD", "INDEX", true);
    placeChangesCard(parts->workspace(), 2, "shop", "HEAD", "WORKTREE", true);
    placeChangesCard(parts->workspace(), 3, "shop", "HEAD", "WORKTREE", true);
    parts->workspace().setFocusedId(cardId(1));
    // Cards 2 and 3 both match; the earlier one is focused and no card is added.
    EXPECT_EQ(runner.openChanges("shop")->id(), cardId(2));
    EXPECT_EQ(parts->workspace().focusedId(), cardId(2));
    EXPECT_EQ(parts->workspace().cards().size(), 3u);

    // No card shows this checkout yet, and those of "shop" do not count for it although the
    // repository is the same, so a fourth card is opened.
    const auto opened = runner.openChanges("shop--fix");
    EXPECT_EQ(parts->workspace().cards().size(), 4u);
    const CardBody body = opened->model().body();
    ASSERT_TRUE(body.as<CardBody::Diff>());
    EXPECT_EQ(body.as<CardBody::Diff>()->repo, "shop--fix");
    EXPECT_EQ(body.as<CardBody::Diff>()->from, "HEAD");
    EXPECT_EQ(body.as<CardBody::Diff>()->to, "WORKTREE");
}

TEST(GitStepRunner, RepoIdsAreEmptyWhileGitIsMissing) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h, std::nullopt);
    GitRepo shop;
    shop.id = "shop";
    GitRepo web;
    web.id = "web";
    parts->projectList().setAllRepos({shop, web});
    // Taken while Git is still available, to show that the list is empty later because of the
    // report and not because the repositories were never there.
    const auto listed = parts->gitSteps().runner().gitRepoIDs();
    // Reporting an error with this code is enough to mark Git as missing; no step has to run.
    parts->banners().report(APIError("git_missing", "git is not installed"));
    EXPECT_TRUE(parts->gitSteps().runner().gitRepoIDs().empty());
    EXPECT_EQ(listed.size(), parts->projectList().repos().size());
}

TEST(GitStepRunner, LastOutputLineIsTheLastLineWorthShowing) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Lines are trimmed and the last one with text left wins; when none has any, the input comes
    // back unchanged. A lone carriage return starts the line over, so of "Rebasing (1/2)",
    // "Rebasing (2/2)" and the final sentence just the last survives, yet "Done" followed by a
    // clearing still gives "Done". Escape sequences are removed, even one cut off at the end,
    // while a link keeps its text. Other control characters are dropped without acting, so
    // "back\bspace" keeps its k.
    const Case cases[] = {
        {"a\n\n  b  \n\n", "b"},
        {"\n  \n\t\n", "\n  \n\t\n"},
        {"  one line\t", "one line"},
        {"", ""},
        {"[main 1a2b3c4] Fix the login\n 1 file changed, 2 insertions(+)\n", "1 file changed, 2 insertions(+)"},
        // A rebase's progress, each step over the last, then cleared.
        {"Rebasing (1/2)\rRebasing (2/2)\r\x1b[KSuccessfully rebased and updated refs/heads/topic.\n",
         "Successfully rebased and updated refs/heads/topic."},
        {"Receiving objects:  50% (1/2)\rReceiving objects: 100% (2/2), done.\r\n",
         "Receiving objects: 100% (2/2), done."},
        // The remote's words with their colours and line clearing.
        {"remote: \x1b[1;31mdenied\x1b[m by hook\x1b[K\n", "remote: denied by hook"},
        {"title\x1b]0;a window title\x07 kept\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\", "title keptlink"},
        {"Done\r\x1b[K\r", "Done"},
        {"one\vtwo\fthree\u2028four\u0085five\u2029", "five"},
        {"back\bspace\x7f\x01", "backspace"},
        {"cut off \x1b[", "cut off"},
        {"Ölçü\r", "Ölçü"},
    };
    for (const Case& c : cases) {
        // Names the case by its input, since the cases carry no title of their own.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GitStepRunner::lastOutputLine(c.text), c.expected);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
