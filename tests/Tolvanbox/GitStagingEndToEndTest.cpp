// Staging one hunk of a two-hunk change from a real window over the
// program's in-process box on a real repository: only that hunk reaches the
// index; a hunk that changed on disk after it was shown is refused and
// nothing is staged.

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// Builds numbered lines from 1 to count, taking the text from `changed` where a number is a key
// there: gitStagingLines(30, {{3, "third"}}) differs from gitStagingLines(30, {}) in its third
// line alone. A key outside 1 to count is not looked up and has no effect.
std::string gitStagingLines(int count, const std::map<int, std::string>& changed) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        const auto it = changed.find(i);
        text += (it == changed.end() ? "line " + std::to_string(i) : it->second) + "\n";
    }
    return text;
}

// The range is copied from the hunk as it was read, both sides of it, so a request built later
// still describes the diff that was shown and not the file as it is by then.
GitStageRequest gitStagingRequest(const GitHunk& hunk) {
    return GitStageRequest{GitStageCommand::Stage,
                           {"notes.txt"},
                           GitHunkRange{hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount}};
}

TEST(GitStagingEndToEnd, StagesOneHunkOfTwoAndRefusesAHunkThatChangedSinceItWasShown) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    tolvan::testing::GitSandbox::write(repo, "notes.txt", gitStagingLines(30, {}));
    sandbox.git(repo, {"add", "notes.txt"});
    sandbox.git(repo, {"commit", "-q", "-m", "Notes"});
    tolvan::testing::GitSandbox::write(repo, "notes.txt", gitStagingLines(30, {{3, "third"}, {27, "twenty-seventh"}}));

    ShellWindow run(sandbox.root() / "data");
    ProjectWindow* window = run.window;
    // Runs on an early return from a failed ASSERT too. It is declared after `run`, so the window
    // goes while the session and box still exist; the deferred deletes are then delivered by hand,
    // since no event loop is running to do it.
    auto closeWindow = qScopeGuard([&] {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    auto adding = model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(eventually([&] { return !model.projectList().repos().empty(); }));
    const std::string id = model.projectList().repos().front().id;

    // The hunks as a changes card shows them: HEAD against the working tree.
    const GitFileDiff shown = run.box.newClient()->fileDiff(id, "HEAD", "WORKTREE", false, "notes.txt", std::nullopt);
    ASSERT_EQ(shown.hunks.size(), 2u);
    GitStepAreas::StageHook stage = model.gitSteps().actions().stageHook(id);
    stage(DiffStageRequest{gitStagingRequest(shown.hunks[0]), shown.hunks[0]});
    // Waits for the runner to fall idle as well as for the staged entry, so the git commands below
    // do not run beside an unfinished step.
    ASSERT_TRUE(eventually([&] {
        const auto status = model.git().repoStatus(id);
        return status && !status->entries.empty() && status->entries.front().staged &&
               model.gitSteps().runner().gitBusy().empty();
    }));
    // --cached compares the index with HEAD, and the plain diff below compares the working tree
    // with the index. Together they show that the first change moved into the index and the second
    // stayed out.
    const std::string staged = sandbox.git(repo, {"diff", "--cached", "--", "notes.txt"});
    EXPECT_NE(staged.find("+third"), std::string::npos);
    EXPECT_EQ(staged.find("+twenty-seventh"), std::string::npos);
    const std::string left = sandbox.git(repo, {"diff", "--", "notes.txt"});
    EXPECT_EQ(left.find("+third"), std::string::npos);
    EXPECT_NE(left.find("+twenty-seventh"), std::string::npos);
    // With no error showing here, the wait for one further down can only be met by the second
    // request.
    EXPECT_FALSE(model.banners().errorBanner());

    // The second hunk changes on disk after it was shown: refused, the
    // index keeps only the first hunk.
    tolvan::testing::GitSandbox::write(repo, "notes.txt",
                                       gitStagingLines(30, {{3, "third"}, {27, "twenty-seventh, typed again"}}));
    stage(DiffStageRequest{gitStagingRequest(shown.hunks[1]), shown.hunks[1]});
    ASSERT_TRUE(eventually([&] { return model.banners().errorBanner().has_value(); }));
    EXPECT_EQ(model.banners().errorBanner()->sentence,
              "This hunk changed since it was shown, so nothing was staged. Look at the file again.");
    EXPECT_EQ(sandbox.git(repo, {"diff", "--cached", "--", "notes.txt"}), staged);
}

}  // namespace
}  // namespace tolvan::ui
