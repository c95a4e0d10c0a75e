#include <gtest/gtest.h>

#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

// Stored diff cards are wired by the window's openers, as the window does.
DiffCardModel::Wire diffWiringOf(AppModel& window) {
    return [&window](const std::string& repo, const std::string& from, const std::string& to) {
        return window.openers().wireDiffCard(repo, from, to);
    };
}

TEST(DiffCardWiring, AStoredDiffCardComesBackWiredToTheWindow) {
    WindowHarness h;
    h.seedShop();
    auto window = h.makeWindow();
    h.prefs->setDouble(QString::fromLatin1(EditorFontChoices::kSizeKey), 14);

    CardBody body;
    body.value = CardBody::Diff{"api--fix", "HEAD", "WORKTREE", {"a.c", "b.c"}, std::string("wip")};
    auto card = DiffCardModel::make(body, diffWiringOf(*window));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title(), QStringLiteral("Changes \u00b7 fix"));
    EXPECT_EQ(card->list().viewed(), (std::set<std::string>{"a.c", "b.c"}));
    EXPECT_EQ(card->commitBox().message(), QStringLiteral("wip"));
    EXPECT_DOUBLE_EQ(card->patch().font().size, 12.5);  // read from the window's preferences
    EXPECT_EQ(h.client->callCount("diffFiles"), 0u);

    // Its requests go through the window's client.
    h.client->answer("diffFiles", GitDiffSummary{});
    h.run(card->load());
    ASSERT_EQ(h.client->callCount("diffFiles"), 1u);
    EXPECT_EQ(h.client->calls("diffFiles")[0].args.at(0), "api--fix");

    // The window rebuilds stored diff cards as diff card models.
    const auto rebuilt = window->makeCardModel(body);
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(dynamic_cast<DiffCardModel*>(rebuilt.get()), nullptr);
    EXPECT_EQ(rebuilt->body(), body);
    rebuilt->teardown();
    card->teardown();
}

TEST(DiffCardWiring, TheWindowsStepsRunTheCardsHunkAndTheCardTakesTheirStatusInPlace) {
    WindowHarness h;
    auto window = h.makeWindow();
    CardBody body;
    body.value = CardBody::Diff{"shop", "HEAD", "WORKTREE", {}, std::nullopt};
    auto owned = DiffCardModel::make(body, diffWiringOf(*window));
    ASSERT_TRUE(owned);
    DiffCardModel& card = *owned;
    const auto work = std::make_shared<HeldWork>();
    card.setDetach([work](std::function<void()> w) { return HeldWork::run(work, std::move(w)); });
    window->workspace().insert(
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
    card.staging().setOnStage(window->gitSteps().actions().stageHook("shop"));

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
    EXPECT_EQ(h.client->callCount("diffFiles"), 1u);
}

}  // namespace
}  // namespace tolvan::ui::testing
