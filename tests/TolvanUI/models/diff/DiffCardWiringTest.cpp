/*
 * Joins a real diff card to the window's Git steps over a faked client, to check the round trip of
 * staging one hunk. The card's stage hook is the one the steps supply, so a hunk command becomes a
 * client request, and the status in the answer comes back to the card. The card must be in the
 * workspace, loaded and permitted to stage before the command is given.
 */
#include <gtest/gtest.h>

#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

TEST(DiffCardWiring, TheWindowsStepsRunTheCardsHunkAndTheCardTakesTheirStatusInPlace) {
    BoxHarness h;
    GitParts parts(h);  // the Git steps as the window wires them
    CardBody body;
    body.value = CardBody::Diff{"shop", "HEAD", "WORKTREE", {}, std::nullopt};
    auto owned = DiffCardModel::make(body, h.calls());
    ASSERT_TRUE(owned);
    // The workspace card takes ownership below, so the test keeps a reference; the object itself
    // stays in place when its pointer is moved.
    DiffCardModel& card = *owned;
    const auto work = std::make_shared<HeldWork>();
    // Captures the shared pointer by value, so the held work lives as long as the hook that uses
    // it.
    card.setDetach([work](std::function<void()> w) { return HeldWork::run(work, std::move(w)); });
    parts.workspace().insert(
        std::make_shared<WorkspaceCard>(cardId(1), std::move(owned), std::nullopt, Timestamp{}, false, std::nullopt));

    h.client->answer("diffFiles", diffSummary("HEAD", "WORKTREE", {"a.c"}));
    GitStatus before;
    before.entries = {diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified)};
    h.client->answer("status", before);
    const GitFileDiff shown = diffOf("a.c", "new", 2);
    h.client->answerAlways("fileDiff", shown);
    h.run(card.load());
    ASSERT_TRUE(card.wasLoaded());
    card.staging().setPermissions(true, true, false);
    card.staging().setOnStage(parts.gitSteps().actions().stageHook("shop"));

    // The answer moves a.c from unstaged to changed on both sides, so the card can only show
    // Partial if it took over this status.
    GitActionResult result;
    result.status.branch = "main";
    result.status.entries = {diffEntry("a.c", GitFileChange::Status::Modified, GitFileChange::Status::Modified)};
    h.client->answer("stage", result);
    card.patch().perform(PatchAction::hunkCommand(GitStageCommand::Stage, 1), "a.c");
    h.drain();
    ASSERT_EQ(h.client->callCount("stage"), 1u);
    const GitHunk& hunk = shown.hunks[1];
    const GitStageRequest sent{
        GitStageCommand::Stage, {"a.c"}, GitHunkRange{hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount}};
    EXPECT_EQ(h.client->calls("stage").front().args[1], nlohmann::json(sent));
    // Staging patches the card in place: its status, no reload.
    EXPECT_EQ(card.status(), result.status);
    EXPECT_EQ(card.staging().stageState("a.c"), StageState::Partial);
    // One call is the first load; a second would mean that staging had fetched the file list
    // again.
    EXPECT_EQ(h.client->callCount("diffFiles"), 1u);
}

}  // namespace
}  // namespace tolvan::ui::testing
