/*
 * Drives GitActions through GitParts over a scripted box client, and checks which requests leave,
 * under which busy label, and what the banners and questions hold afterwards. Stage, unstage and
 * discard all enter through discard: an unconfirmed discard stops at a question, and a hunk is
 * compared with a fresh diff before its request is sent. A test scripts its replies, starts the
 * action, and may hold a reply back to read the busy state before the action is run to its end.
 * The harness is declared before the parts built on it, so it outlives them.
 */
#include "TolvanUI/models/git/steps/GitActions.h"

#include <gtest/gtest.h>

#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/BranchActions.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

GitDiffLine actionLine(GitDiffLine::Kind kind, std::string text) {
    GitDiffLine line;
    line.kind = kind;
    line.text = std::move(text);
    return line;
}

// A hunk that changes one line at `newStart` between two lines of context.
GitHunk actionHunk(std::int64_t oldStart, std::int64_t newStart, std::string removed, std::string added) {
    // Both counts are 3 because each side holds the two context lines plus its own changed line:
    // the removed one on the old side, the added one on the new. The line order matters as well,
    // since a later test edits the added line as lines[2].
    GitHunk hunk;
    hunk.oldStart = oldStart;
    hunk.oldCount = 3;
    hunk.newStart = newStart;
    hunk.newCount = 3;
    hunk.lines = {
        actionLine(GitDiffLine::Kind::Context, "before"), actionLine(GitDiffLine::Kind::Removed, std::move(removed)),
        actionLine(GitDiffLine::Kind::Added, std::move(added)), actionLine(GitDiffLine::Kind::Context, "after")};
    return hunk;
}

GitHunkRange rangeOf(const GitHunk& hunk) { return {hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount}; }

// The path is the one the scripted diffs carry, so the request and the diff it is checked against
// speak of the same file.
GitStageRequest hunkRequest(GitStageCommand command, const GitHunk& hunk) {
    return GitStageRequest{command, {"src/app.c"}, rangeOf(hunk)};
}

// Having no hunk range makes this a request for whole files, which is sent without reading a diff
// first.
GitStageRequest pathsRequest(GitStageCommand command, std::vector<std::string> paths) {
    return GitStageRequest{command, std::move(paths), std::nullopt};
}

TEST(GitActions, StageUnstageAndDiscardSendTheirRequestsUnderTheirLabels) {
    const GitHunk shown = actionHunk(10, 10, "old", "new");
    GitFileDiff current;
    current.path = "src/app.c";
    // The hunk to act on is the second of two, so the check has to find it by its range and cannot
    // just take the first.
    current.hunks = {actionHunk(1, 1, "a", "b"), shown};
    // One row per request. `asks` marks the rows that must stop at the rollback question, and
    // these have an empty label because no step starts. `diffRead` is empty when no diff may be
    // read.
    struct Case {
        const char* what;
        GitStageRequest request;
        std::optional<GitHunk> shown;
        bool confirmed;
        QString label;
        bool asks;
        std::optional<std::vector<std::string>> diffRead;  // from, to of the check before sending
    };
    // Only an unconfirmed discard asks, so stage and unstage pass with `confirmed` false. Stage
    // and discard of a hunk are checked against INDEX to WORKTREE, where unstaged changes live.
    // Unstage is checked against HEAD to INDEX, where the staged ones are.
    const Case cases[] = {
        {"stage files", pathsRequest(GitStageCommand::Stage, {"a.c", "b/c.c"}), std::nullopt, false,
         QStringLiteral("Staging\u2026"), false, std::nullopt},
        {"unstage a file", pathsRequest(GitStageCommand::Unstage, {"a.c"}), std::nullopt, false,
         QStringLiteral("Unstaging\u2026"), false, std::nullopt},
        {"discard files, not confirmed",
         pathsRequest(GitStageCommand::Discard, {"a.c"}),
         std::nullopt,
         false,
         {},
         true,
         std::nullopt},
        {"discard files, confirmed", pathsRequest(GitStageCommand::Discard, {"a.c", "new.txt"}), std::nullopt, true,
         QStringLiteral("Discarding\u2026"), false, std::nullopt},
        {"stage a hunk", hunkRequest(GitStageCommand::Stage, shown), shown, false, QStringLiteral("Staging\u2026"),
         false, std::vector<std::string>{"INDEX", "WORKTREE"}},
        {"unstage a hunk", hunkRequest(GitStageCommand::Unstage, shown), shown, false,
         QStringLiteral("Unstaging\u2026"), false, std::vector<std::string>{"HEAD", "INDEX"}},
        {"discard a hunk, not confirmed",
         hunkRequest(GitStageCommand::Discard, shown),
         shown,
         false,
         {},
         true,
         std::nullopt},
        {"discard a hunk, confirmed", hunkRequest(GitStageCommand::Discard, shown), shown, true,
         QStringLiteral("Discarding\u2026"), false, std::vector<std::string>{"INDEX", "WORKTREE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        // The card shows HEAD to WORKTREE and counts as loaded. The workspace owns it, so the
        // reference holds as long as `parts` does.
        GitStepTestCard& card = placeChangesCard(parts->workspace(), 1, "shop", "HEAD", "WORKTREE", true);
        h.client->answerAlways("fileDiff", current);
        h.client->answer("stage", stepResult(""));
        // Holding back the stage reply keeps the step open, so that its label can be read before
        // releaseAll lets it finish.
        h.client->deferNext("stage");
        // All three commands go through discard, which takes the command from the request. The
        // task is kept and not run yet, because the busy label exists only while the step is under
        // way.
        auto acting = parts->gitSteps().actions().discard("shop", c.request, c.confirmed, c.shown);
        if (!c.asks) {
            EXPECT_EQ(parts->gitSteps().runner().gitBusy().at("shop"), c.label);
        }
        h.client->releaseAll();
        h.run(std::move(acting));
        const auto& pending = parts->gitSteps().questions().pendingDiscard();
        EXPECT_EQ(pending.has_value(), c.asks);
        if (c.asks) {
            // Even the check of the hunk waits for the answer: an unconfirmed hunk discard has
            // read no diff at this point.
            EXPECT_EQ(h.client->callCount("stage") + h.client->callCount("fileDiff"), 0u);  // nothing sent
            ASSERT_TRUE(pending);
            EXPECT_EQ(pending->request, c.request);
            // The shown hunk must travel with the question, since the confirmed discard needs it
            // to compare with the fresh diff.
            EXPECT_EQ(pending->shown, c.shown);
            continue;
        }
        ASSERT_EQ(h.client->callCount("stage"), 1u);
        // The request goes out unchanged after the checkout name, with its hunk range if it has
        // one.
        EXPECT_EQ(h.client->calls("stage").front().args, nlohmann::json::array({"shop", c.request}));
        ASSERT_EQ(h.client->callCount("fileDiff"), c.diffRead ? 1u : 0u);
        if (c.diffRead) {
            const nlohmann::json read = h.client->calls("fileDiff").front().args;
            EXPECT_EQ(read[1], (*c.diffRead)[0]);
            EXPECT_EQ(read[2], (*c.diffRead)[1]);
            EXPECT_EQ(read[4], "src/app.c");
        }
        // Staging patches the card in place; a discard reloads it.
        const bool discards = c.request.command == GitStageCommand::Discard;
        // The card is updated apart from the action's own task, so the remaining work has to run
        // before the counts are read.
        h.drain();
        EXPECT_EQ(card.statuses.size(), discards ? 0u : 1u);
        EXPECT_EQ(card.loads, discards ? 1 : 0);
        EXPECT_FALSE(parts->banners().errorBanner());
    }
}

TEST(GitActions, AHunkActsOnlyWhileTheBoxsDiffHoldsThatVeryHunk) {
    const GitHunk shown = actionHunk(10, 12, "old", "new");
    // It starts at the same new line but now reaches from 12 to 16. The count and the lines are
    // changed together, so the hunk stays consistent in itself.
    GitHunk widened = shown;
    widened.newCount = 5;
    widened.lines.push_back(actionLine(GitDiffLine::Kind::Added, "more"));
    widened.lines.push_back(actionLine(GitDiffLine::Kind::Added, "more"));
    GitHunk retyped = shown;
    // Index 2 is the added line. The range stays the same, so only a comparison of the text can
    // notice this change.
    retyped.lines[2].text = "newer";
    GitHunk moved = shown;
    moved.newStart = 30;
    GitHunk shiftedOld = shown;  // a staged change above moved the index side only
    shiftedOld.oldStart = 14;
    GitHunk neighbour = actionHunk(12, 14, "x", "y");
    struct Case {
        const char* what;
        GitStageCommand command;
        std::vector<GitHunk> current;
        bool acts;
        const char* nothingThere = nullptr;  // no hunk on the cut side at all: the box's words
    };
    const Case cases[] = {
        {"the same hunk", GitStageCommand::Stage, {actionHunk(1, 1, "a", "b"), shown}, true},
        {"the old side moved, the cut side did not", GitStageCommand::Stage, {shiftedOld}, true},
        {"the old side moved, unstage cuts from it",
         GitStageCommand::Unstage,
         {shiftedOld},
         false,
         "Nothing of this hunk is staged."},
        {"a line typed since", GitStageCommand::Stage, {retyped}, false},
        {"the hunk grew", GitStageCommand::Discard, {widened}, false},
        {"the hunk moved away", GitStageCommand::Stage, {moved}, false, "Nothing of this hunk is left to stage."},
        {"a second hunk overlaps the range", GitStageCommand::Stage, {shown, neighbour}, false},
        {"no diff left", GitStageCommand::Discard, {}, false, "Nothing of this hunk is left to discard."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        GitFileDiff current;
        current.path = "src/app.c";
        current.hunks = c.current;
        h.client->answer("fileDiff", current);
        h.client->answer("stage", stepResult(""));
        // Confirmed is true in each row so that a discard goes on to the diff check and does not
        // stop at the question. Stage and unstage do not need it.
        h.run(parts->gitSteps().actions().discard("shop", hunkRequest(c.command, shown), true, shown));
        EXPECT_EQ(h.client->callCount("stage"), c.acts ? 1u : 0u);
        EXPECT_EQ(parts->banners().errorBanner().has_value(), !c.acts);
        if (!c.acts && parts->banners().errorBanner()) {
            const std::string done = c.command == GitStageCommand::Discard ? "rolled back"
                                     : c.command == GitStageCommand::Stage ? "staged"
                                                                           : "unstaged";
            // A row without words of its own expects the general sentence, with the verb that fits
            // its command.
            EXPECT_EQ(parts->banners().errorBanner()->sentence,
                      c.nothingThere ? std::string(c.nothingThere)
                                     : "This hunk changed since it was shown, so nothing was " + done +
                                           ". Look at the file again.");
        }
        // A refused hunk must free the checkout just as a sent one does, or later steps on it
        // would be turned away.
        EXPECT_TRUE(parts->gitSteps().runner().gitBusy().empty());
    }

    // A hunk without the hunk that was shown is never sent.
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    // The shown hunk is left out here. Without it there is nothing to compare the box's diff with,
    // so the action ends in an error banner.
    h.run(parts->gitSteps().actions().discard("shop", hunkRequest(GitStageCommand::Stage, shown), false));
    EXPECT_EQ(h.client->callCount("stage"), 0u);
    EXPECT_TRUE(parts->banners().errorBanner());
}

TEST(GitActions, ConfirmingTheRollbackQuestionClosesItAndDiscards) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    GitActions& actions = parts->gitSteps().actions();
    PendingDiscard asked{"shop", pathsRequest(GitStageCommand::Discard, {"a.c"}), std::string("a.c"), 0, std::nullopt};
    // The hook only puts the question up. Nothing is sent until confirmDiscard is called with the
    // same record.
    actions.rollbackHook()(asked);
    ASSERT_EQ(parts->gitSteps().questions().pendingDiscard(), asked);
    h.client->answer("stage", stepResult(""));
    h.run(actions.confirmDiscard(asked));
    // The question is cleared by the confirmation itself, so no separate clear call is needed from
    // the dialog.
    EXPECT_FALSE(parts->gitSteps().questions().pendingDiscard());
    ASSERT_EQ(h.client->callCount("stage"), 1u);
    EXPECT_EQ(h.client->calls("stage").front().args[1], nlohmann::json(asked.request));
}

TEST(GitActions, TakingASideClosesTheQuestionEvenWhenTheCheckoutIsBusy) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    GitConflict conflict;
    conflict.path = "a.c";
    parts->gitSteps().questions().setConflictPick(ConflictPick{"shop", conflict});
    // The held push keeps the checkout busy while a side is taken, which is the case under test.
    h.client->deferNext("push");
    auto pushing = parts->gitSteps().branches().push("shop");
    h.run(parts->gitSteps().actions().takeConflictSide("shop", "a.c", GitConflictSide::Theirs));
    // The question closes although the step was turned away, and the empty call count shows that
    // the choice is dropped and not queued for later.
    EXPECT_FALSE(parts->gitSteps().questions().conflictPick());
    EXPECT_EQ(h.client->callCount("resolveConflict"), 0u);
    h.client->release("push");
    // The push has to end before the second half, since the checkout is busy until then and the
    // next choice would be dropped too.
    h.run(std::move(pushing));

    h.client->answer("resolveConflict", stepResult(""));
    h.run(parts->gitSteps().actions().takeConflictSide("shop", "a.c", GitConflictSide::Ours));
    EXPECT_EQ(h.client->calls("resolveConflict").front().args, nlohmann::json::parse(R"(["shop", "a.c", "ours"])"));
}

TEST(GitActions, CommitsAndOperationsRunUnderTheirLabels) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    GitActions& actions = parts->gitSteps().actions();
    struct Case {
        bool push;
        QString label;
    };
    for (const Case& c : {Case{false, QStringLiteral("Committing\u2026")},
                          Case{true, QStringLiteral("Committing and pushing\u2026")}}) {
        SCOPED_TRACE(c.push);
        // The harness is shared by the rounds, so the calls are cleared for calls().front() to be
        // this round's commit.
        h.client->clearCalls();
        // The reply has the form of Git's commit output. The banner shows its summary line,
        // trimmed, and not the first line with branch and hash.
        h.client->answer("commit", stepResult("[main 1a2b3c4] Fix the login\n 1 file changed\n"));
        h.client->deferNext("commit");
        auto committing = actions.commit("shop", "Fix the login", true, c.push);
        EXPECT_EQ(parts->gitSteps().runner().gitBusy().at("shop"), c.label);
        h.client->release("commit");
        // commit reports through its result whether the commit was made. The next test covers
        // false, for a busy checkout.
        EXPECT_TRUE(h.run(std::move(committing)));
        EXPECT_EQ(h.client->calls("commit").front().args,
                  nlohmann::json::array({"shop", "Fix the login", true, c.push}));
        EXPECT_EQ(parts->banners().banner(), QStringLiteral("1 file changed"));
    }
    struct Op {
        GitOperationAction action;
        const char* label;
        const char* wire;
    };
    for (const Op& op : {Op{GitOperationAction::Continue, "Continuing\u2026", "continue"},
                         Op{GitOperationAction::Skip, "Skipping\u2026", "skip"},
                         Op{GitOperationAction::Abort, "Aborting\u2026", "abort"}}) {
        SCOPED_TRACE(op.wire);
        EXPECT_EQ(GitActions::operationLabel(op.action), QString::fromUtf8(op.label));
        h.client->clearCalls();
        h.client->answer("operation", stepResult(""));
        // Without a message the call carries two arguments, the checkout and the action's word. A
        // message is added as a third one, as the next test shows.
        h.run(actions.continueOperation("shop", op.action));
        EXPECT_EQ(h.client->calls("operation").front().args, nlohmann::json::array({"shop", op.wire}));
    }
}

TEST(GitActions, AMergesOwnMessageGoesWithItsContinueAndABusyCheckoutCommitsNothing) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    GitActions& actions = parts->gitSteps().actions();
    h.client->answer("operation", stepResult("merge done"));
    h.run(actions.continueOperation("shop", GitOperationAction::Continue, std::string("Join feature\n")));
    ASSERT_EQ(h.client->callCount("operation"), 1u);
    // The message goes out exactly as given, with its trailing newline.
    EXPECT_EQ(h.client->calls("operation").front().args, nlohmann::json::array({"shop", "continue", "Join feature\n"}));

    // The checkout is marked busy by hand, so no second step has to be started and held. The
    // commit must then return false and send nothing.
    parts->gitSteps().runner().markBusy("shop", QStringLiteral("Pulling\u2026"));
    EXPECT_FALSE(h.run(actions.commit("shop", "Fix", false, false)));
    EXPECT_EQ(h.client->callCount("commit"), 0u);
    parts->gitSteps().runner().clearGitBusy("shop");
}

// The banner after a stopped operation goes on says what the window did, in
// its own words, never the box's "merge done" after an abort.
TEST(GitActions, AContinuedOrAbortedOperationIsWordedByWhatItDid) {
    GitStatus clean;
    clean.branch = "main";
    // `again` still has its operation and two conflicted files, so it stands for a stop on new
    // conflicts. `edit` has the operation but no conflicts, a stop for which there is no sentence.
    GitStatus again = clean;
    again.operation = GitOperation::Rebase;
    again.entries = {conflictedEntry("a.txt"), conflictedEntry("b.txt")};
    GitStatus edit = clean;
    edit.operation = GitOperation::Rebase;
    struct Case {
        GitOperation operation;
        GitOperationAction action;
        GitStatus after;
        std::optional<QString> text;
    };
    // The status after the step decides first: an operation still open gives the "stopped again"
    // text with the conflict count, or no text without conflicts. Once it is over, Abort gives
    // "aborted", a continued merge "committed", and the rest "done", also for Skip.
    const Case cases[] = {
        {GitOperation::Merge, GitOperationAction::Abort, clean, QStringLiteral("Merge aborted.")},
        {GitOperation::Merge, GitOperationAction::Continue, clean, QStringLiteral("Merge committed.")},
        {GitOperation::CherryPick, GitOperationAction::Abort, clean, QStringLiteral("Cherry-pick aborted.")},
        {GitOperation::Rebase, GitOperationAction::Skip, clean, QStringLiteral("Rebase done.")},
        {GitOperation::Revert, GitOperationAction::Continue, clean, QStringLiteral("Revert done.")},
        {GitOperation::Rebase, GitOperationAction::Continue, again,
         QStringLiteral("Rebase stopped again with 2 conflicted. Resolve them in the changes card.")},
        {GitOperation::Rebase, GitOperationAction::Continue, edit, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(commandWord(c.operation)) + " " + std::string(wireName(c.action)));
        EXPECT_EQ(GitActions::operationDoneText(c.operation, c.action, c.after), c.text);
    }

    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    GitStatus merging = clean;
    merging.operation = GitOperation::Merge;
    // The abort call does not say which operation it ends and the reply's status has none, so the
    // word "Merge" has to come from this stored status.
    parts->git().setRepoStatus("shop", merging);
    h.client->answer("operation", stepResult("merge done"));
    h.run(parts->gitSteps().actions().continueOperation("shop", GitOperationAction::Abort));
    EXPECT_EQ(parts->banners().banner(), QStringLiteral("Merge aborted."));
}

}  // namespace
}  // namespace tolvan::ui::testing
