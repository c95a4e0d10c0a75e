// The window's wiring of its Git parts: which part it hands to which. What
// each part does is tested with the part, over the Git parts without a
// window.

#include "TolvanUI/models/app/AppModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/git/state/GitChangeFeed.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/git/steps/RemovalActions.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/repos/WorktreeDatabases.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/files/FileCardFixture.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

// Follows a pick from the log card to the question about it: the hook on the card factory receives
// the kind of pick, the card and the commit, and the window's Git steps must then hold a pending
// pick for that very commit.
TEST(AppModelGit, TheLogCardsPickEntriesAskTheWindowsGitSteps) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->projectList().setOwnBox(true);
    LogCardModel log(model->calls(), h.clock, "shop", "feature", std::nullopt, std::nullopt);
    GitCommit commit;
    commit.hash = "1a2b3c4d5e6f1a2b3c4d5e6f1a2b3c4d5e6f1a2b";
    commit.parents = {std::string(40, 'f')};
    // Tested first because a hook that was not set could not be called on the next line.
    ASSERT_TRUE(model->cardFactory().logPickHook());
    model->cardFactory().logPickHook()(GitPick::CherryPick, log, commit);
    ASSERT_TRUE(model->gitSteps().questions().pendingPick());
    EXPECT_EQ(model->gitSteps().questions().pendingPick()->commit.hash, commit.hash);
}

// The card belongs to the worktree "app--feature", while the change is reported for its repository
// "app". The window has to match the two for the card to be read again.
TEST(AppModelGit, AGitChangeReadsTheWindowsOpenFileCardsOfThatRepository) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->projectList().setAllRepos({GitRepo{"app", "app", "/app"}});
    h.client->answerAlways("status", GitStatus{});
    auto owned = std::make_unique<FileCardModel>(TestClientExecutor::calls(h.client, h.clock), h.clock, "app--feature",
                                                 "src/app.ts");
    // Taken before the model moves into the workspace card. The workspace then keeps that card
    // alive, so the reference stays valid for the rest of the test.
    FileCardModel& card = *owned;
    model->workspace().insert(std::make_shared<WorkspaceCard>(Uuid::random(), std::move(owned), std::nullopt,
                                                              Timestamp{}, false, std::nullopt));
    h.client->answer("readFile", fileCardVersion("old\n", "e1"));
    // The task is held in a local while the drain finishes the load. The card must have its first
    // version, "old", before the change is applied, or there would be nothing to refresh.
    auto loading = card.load();
    h.drain();
    // A refresh asks with a different call from the first load, so the new text can reach the card
    // through this answer alone.
    h.client->answerAlways("readFileIfChanged", std::optional(fileCardVersion("new\n", "e2")));
    h.run(model->git().feed().applyGitChanges({"app"}));
    EXPECT_EQ(card.text().toStdString(), "new\n");
}

TEST(AppModelGit, ShowingAWorktreesConnectionBringsUpTheSidebarOnItsDatabaseTab) {
    WindowHarness h;
    auto model = h.makeWindow();
    // Starts on another tab, so the final check proves a move to the database tab.
    model->preferences().setSidebarTab(AppModel::SidebarTab::Files);
    QSignalSpy sidebar(&model->commands(), &AppCommands::sidebarWanted);
    model->gitRepos().databases().showConnectionInSidebar("dev");
    EXPECT_EQ(sidebar.count(), 1);
    EXPECT_EQ(model->preferences().sidebarTab(), AppModel::SidebarTab::Db);
}

// Runs the removal itself, past the question to the user, and checks both ends: one deleteRepo
// call naming "web", and the window's own refs for it dropped.
TEST(AppModelGit, AConfirmedRepositoryRemovalLeavesTheBoxThroughTheWindowsRepositoryState) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    model->projectList().setOwnBox(true);
    h.open(*model);
    const GitRepo web{"web", "web", "/home/you/web"};
    // An empty list is still a loaded one, so the window holds an entry for "web" before the
    // removal. Without this load the last check would pass even if nothing were cleared.
    h.client->answer("refs", std::vector<GitRef>{});
    h.run(model->git().loadRefs("web"));
    h.run(model->gitSteps().removals().remove(PendingRemoval{web, false, {}}));
    // Must hold before the first call's arguments are read, as front() on an empty list is
    // undefined.
    ASSERT_EQ(h.client->callCount("deleteRepo"), 1u);
    EXPECT_EQ(h.client->calls("deleteRepo").front().args, nlohmann::json::array({"web"}));
    EXPECT_FALSE(model->git().refs().refs("web"));  // what the window held of it went too
}

// The Git menu and the Git steps ask the window whether this device may write.
TEST(AppModelGit, GitWritesAreAllowedInAWindowOnItsOwnBox) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    model->projectList().setOwnBox(true);
    EXPECT_TRUE(model->allowsGitWrites());
    // Flips the flag on a window that is already open: the answer has to follow the current value,
    // not the one from when the window was made.
    model->projectList().setOwnBox(false);
    EXPECT_FALSE(model->allowsGitWrites());
}

}  // namespace
}  // namespace tolvan::ui::testing
