// The window's worktree, stash, conflict merge, pick and removal actions
// from a real window over the program's in-process box on real
// repositories: what git holds afterwards is read with git itself.

#include "TolvanCore/git/worktrees/GitWorktree.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/ConflictMerges.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/git/steps/PickActions.h"
#include "TolvanUI/models/git/steps/RemovalActions.h"
#include "TolvanUI/models/git/steps/WorktreeActions.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/merge/FileMergeSession.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::GitSandbox;
using tolvan::testing::ShellWindow;

// Reads the whole file with its line ends. A file that cannot be opened gives an empty string and
// no error, so a comparison with expected text fails in the ordinary way.
std::string gitWorktreeRead(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A repository "shop" with one commit of a.txt, opened in a real window.
struct GitWorktreeWindow {
    // The order of these members matters: `repo` is initialised by a call on `sandbox`, and `run`
    // keeps its data folder inside the sandbox, so it has to be destroyed first.
    GitSandbox sandbox;
    std::filesystem::path repo = sandbox.makeRepo("shop");
    std::unique_ptr<ShellWindow> run;
    std::string id;

    // Commits and starts the window but does not add the repository to it. A test can therefore
    // prepare branches or a stopped merge with git before it calls open().
    GitWorktreeWindow() {
        GitSandbox::write(repo, "a.txt", "one\ntwo\nthree\n");
        sandbox.git(repo, {"add", "a.txt"});
        sandbox.git(repo, {"commit", "-q", "-m", "First"});
        run = std::make_unique<ShellWindow>(sandbox.root() / "data");
    }
    // The window is deleted while `run` still exists, and its deferred deletes are delivered here
    // because no event loop will do it afterwards.
    ~GitWorktreeWindow() {
        delete run->window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reports failure by its result, since the fatal ASSERT macros need a function returning void;
    // callers wrap it in ASSERT_TRUE. `id` is empty until this has succeeded.
    bool open() {
        if (!run->session || !run->loaded()) return false;
        auto adding = model().folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
        if (!eventually([&] { return !model().projectList().repos().empty(); })) return false;
        id = model().projectList().repos().front().id;
        model().projectList().setOwnBox(true);
        return true;
    }
    AppModel& model() { return run->model(); }
    GitSteps& steps() { return model().gitSteps(); }
    // An idle runner does not tell a finished step from one that has not begun, so the waits below
    // pair this with a result that can be seen.
    bool idle() { return steps().runner().gitBusy().empty(); }
};

TEST(GitWorktreeActionsEndToEnd, AWorktreeIsMadeWorkedInAndRemovedAfterTheForcedQuestion) {
    GitWorktreeWindow w;
    ASSERT_TRUE(w.open());
    auto making = w.steps().worktrees().makeWorktree(w.id, "side", true, std::string("HEAD"));
    // The active checkout of a repository is its own id while the main folder is worked in, so a
    // different id means the window has moved to the new worktree.
    ASSERT_TRUE(eventually([&] { return w.model().git().activeCheckout(w.id) != w.id && w.idle(); }));
    // A copy, so its name and path can still be read after the worktree is gone.
    const std::optional<GitWorktree> side = w.model().git().worktree(w.model().git().activeCheckout(w.id));
    ASSERT_TRUE(side);
    EXPECT_EQ(side->branch, std::optional<std::string>("side"));
    EXPECT_TRUE(w.model().banners().banner()->endsWith(QStringLiteral(". Working there now.")));
    ASSERT_TRUE(std::filesystem::exists(side->path));

    // Changes in it: git refuses, the question comes back forced.
    GitSandbox::write(side->path, "a.txt", "changed\n");
    // The first attempt is unforced. The changed a.txt makes git refuse, and the refusal returns
    // as a new pending question with `forced` set and a reason, while the folder stays.
    auto removing = w.steps().removals().remove(PendingRemoval{*side, false, std::nullopt});
    ASSERT_TRUE(eventually([&] { return w.steps().questions().pendingRemoval().has_value(); }));
    const PendingRemoval again = *w.steps().questions().pendingRemoval();
    EXPECT_TRUE(again.forced);
    ASSERT_TRUE(again.reason);
    EXPECT_TRUE(std::filesystem::exists(side->path));
    // `again` is a copy of the question, so it can still be handed to remove() once the question
    // itself is cleared.
    w.steps().questions().clearPendingRemoval(again.id());
    auto forcing = w.steps().removals().remove(again);
    ASSERT_TRUE(eventually([&] {
        return w.model().banners().banner() == QStringLiteral("Removed ") + QString::fromStdString(side->name) + ".";
    }));
    EXPECT_FALSE(std::filesystem::exists(side->path));
    // Removing the worktree that was being worked in brings the window back to the main folder.
    EXPECT_EQ(w.model().git().activeCheckout(w.id), w.id);
    EXPECT_FALSE(w.model().banners().errorBanner());
}

TEST(GitWorktreeActionsEndToEnd, ALockedWorktreeIsNamedSoAndTheForcedRemovalRemovesIt) {
    GitWorktreeWindow w;
    ASSERT_TRUE(w.open());
    const auto folder = w.sandbox.root() / "locked-wt";
    // Made and locked with git outside the window, so the list has to be loaded before the
    // worktree can be found in it.
    w.sandbox.git(w.repo, {"worktree", "add", "-q", "-b", "held", folder.string()});
    w.sandbox.git(w.repo, {"worktree", "lock", "--reason", "agent", folder.string()});
    auto loading = w.model().git().loadWorktrees(w.id, true);
    std::optional<GitWorktree> locked;
    ASSERT_TRUE(eventually([&] {
        for (const GitWorktree& wt : w.model().git().repoWorktrees(w.id))
            if (!wt.isMain) locked = wt;
        return locked.has_value();
    }));
    auto removing = w.steps().removals().remove(PendingRemoval{*locked, false, std::nullopt});
    ASSERT_TRUE(eventually([&] { return w.steps().questions().pendingRemoval().has_value(); }));
    const PendingRemoval again = *w.steps().questions().pendingRemoval();
    // This worktree has no changes, so the lock is the sole cause of the refusal and the reason
    // has to name it.
    EXPECT_EQ(again.reason, locked->name + " is locked, so git refused to remove it.");
    // Git keeps a locked worktree even when --force is given once; it takes the flag twice, so
    // forcing a changed worktree and a locked one are different cases.
    auto forcing = w.steps().removals().remove(again);
    // An error ends the wait too, so a failed removal is reported with its sentence below instead
    // of as a timeout.
    ASSERT_TRUE(eventually([&] { return !std::filesystem::exists(folder) || w.model().banners().errorBanner(); }));
    // The streamed message is evaluated when the check fails, which is when there is a banner to
    // dereference.
    EXPECT_FALSE(w.model().banners().errorBanner()) << w.model().banners().errorBanner()->sentence;
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(GitWorktreeActionsEndToEnd, AStashIsMadeAndApplied) {
    GitWorktreeWindow w;
    ASSERT_TRUE(w.open());
    GitSandbox::write(w.repo, "a.txt", "one\nTWO\nthree\n");
    GitSandbox::write(w.repo, "new.txt", "untracked\n");
    auto stashing = w.steps().worktrees().stash(w.id, std::string("wip on main"));
    // The map may have no entry for this repository until its stashes are loaded, so the lookup is
    // compared with end() before it is read.
    ASSERT_TRUE(eventually([&] {
        const auto found = w.model().git().stashes().find(w.id);
        return w.idle() && found != w.model().git().stashes().end() && found->second.size() == 1;
    }));
    EXPECT_EQ(gitWorktreeRead(w.repo / "a.txt"), "one\ntwo\nthree\n");
    EXPECT_FALSE(std::filesystem::exists(w.repo / "new.txt"));  // untracked files go along
    // Copied out before the pop, which empties the list it comes from.
    const GitStash stash = w.model().git().stashes().at(w.id).front();
    auto applying = w.steps().worktrees().applyStash(w.id, stash, GitStashAction::Pop);
    // Relies on the entry staying in the map with an empty list after the last stash goes; at()
    // would throw if the entry were erased.
    ASSERT_TRUE(eventually([&] { return w.idle() && w.model().git().stashes().at(w.id).empty(); }));
    EXPECT_EQ(gitWorktreeRead(w.repo / "a.txt"), "one\nTWO\nthree\n");
    EXPECT_TRUE(std::filesystem::exists(w.repo / "new.txt"));
    EXPECT_FALSE(w.model().banners().errorBanner());
}

TEST(GitWorktreeActionsEndToEnd, AConflictIsResolvedInTheMergeWindowAndWrittenBack) {
    GitWorktreeWindow w;
    // Both branches change the second line of the same base, which git cannot combine. "checkout
    // -" goes back to the previous branch without needing its name.
    w.sandbox.git(w.repo, {"checkout", "-q", "-b", "feature"});
    GitSandbox::write(w.repo, "a.txt", "one\nfeature two\nthree\n");
    w.sandbox.git(w.repo, {"commit", "-q", "-am", "Feature"});
    w.sandbox.git(w.repo, {"checkout", "-q", "-"});
    GitSandbox::write(w.repo, "a.txt", "one\nmain two\nthree\n");
    w.sandbox.git(w.repo, {"commit", "-q", "-am", "Main"});
    w.sandbox.run(w.repo, {"merge", "-q", "feature"});  // stops on the conflict
    ASSERT_TRUE(w.open());
    ConflictMerges& merges = w.steps().conflictMerges();
    auto opening = merges.openConflictMerge(w.id, "a.txt");
    ASSERT_TRUE(eventually([&] { return w.steps().questions().conflictMerge().has_value(); }));
    const ConflictMerge shown = *w.steps().questions().conflictMerge();
    EXPECT_FALSE(shown.diskNote);  // git's markers are on disk
    ASSERT_EQ(shown.session->openCount(), 1);
    // Both keeps the two sides in order, the checked-out branch first: "main two", then "feature
    // two", between the untouched first and third lines.
    shown.session->choose(FileMergeSession::Pick::Both, shown.session->conflictIDs().front());
    auto applying = merges.applyConflictMerge(shown, false);
    ASSERT_TRUE(eventually([&] { return !w.steps().questions().conflictMerge() && w.idle(); }));
    EXPECT_EQ(gitWorktreeRead(w.repo / "a.txt"), "one\nmain two\nfeature two\nthree\n");
    const std::string status = w.sandbox.git(w.repo, {"status", "--porcelain"});
    // M in the first column and a blank in the second mean the resolved file is staged and matches
    // the disk. An unresolved conflict would show UU.
    EXPECT_EQ(status, "M  a.txt\n");
    EXPECT_FALSE(w.model().banners().errorBanner());
}

TEST(GitWorktreeActionsEndToEnd, ALogCardsCommitIsCherryPickedOntoAnotherBranchAndReverted) {
    GitWorktreeWindow w;
    w.sandbox.git(w.repo, {"checkout", "-q", "-b", "feature"});
    // A file the other branch lacks, so the pick cannot conflict and its revert simply deletes the
    // file.
    GitSandbox::write(w.repo, "b.txt", "from feature\n");
    w.sandbox.git(w.repo, {"add", "b.txt"});
    w.sandbox.git(w.repo, {"commit", "-q", "-m", "Add b"});
    w.sandbox.git(w.repo, {"checkout", "-q", "-"});
    ASSERT_TRUE(w.open());
    auto statusLoad = w.model().git().loadStatus(w.id, true);
    ASSERT_TRUE(eventually([&] { return w.model().git().repoStatus(w.id).has_value(); }));
    // Read from the status and not assumed, because the name of git's first branch depends on its
    // configuration.
    const std::string mainBranch = *w.model().git().repoStatus(w.id)->branch;
    const GitCommit commit = w.run->box.newClient()->log(w.id, std::string("feature"), 1, {}, {}, {}).commits.at(0);
    LogCardModel log(w.model().calls(), w.model().clock(), w.id, "feature", std::nullopt, std::nullopt);

    ASSERT_TRUE(w.model().cardFactory().logPickHook());
    // The hook picks nothing yet: it leaves a pending question, which is there as soon as the call
    // returns, and pick() does the work.
    w.model().cardFactory().logPickHook()(GitPick::CherryPick, log, commit);
    ASSERT_TRUE(w.steps().questions().pendingPick());
    const PendingPick cherry = *w.steps().questions().pendingPick();
    // The target is the branch checked out now, not the "feature" branch the card lists.
    EXPECT_EQ(cherry.branch, mainBranch);
    auto picking = w.steps().picks().pick(cherry);
    ASSERT_TRUE(eventually([&] {
        return w.idle() && w.model().banners().banner() &&
               w.model().banners().banner()->startsWith(QStringLiteral("Cherry-picked "));
    }));
    EXPECT_EQ(gitWorktreeRead(w.repo / "b.txt"), "from feature\n");
    EXPECT_EQ(w.sandbox.git(w.repo, {"log", "-1", "--format=%s"}), "Add b\n");

    // Read again from HEAD, so that what gets reverted is the commit the pick put on this branch.
    const GitCommit picked = w.run->box.newClient()->log(w.id, std::string("HEAD"), 1, {}, {}, {}).commits.at(0);
    LogCardModel headLog(w.model().calls(), w.model().clock(), w.id, "HEAD", std::nullopt, std::nullopt);
    w.model().cardFactory().logPickHook()(GitPick::Revert, headLog, picked);
    ASSERT_TRUE(w.steps().questions().pendingPick());
    auto reverting = w.steps().picks().pick(*w.steps().questions().pendingPick());
    // The banner of the cherry-pick may still be showing, so the wait looks for the revert's own
    // wording.
    ASSERT_TRUE(eventually([&] {
        return w.idle() && w.model().banners().banner() &&
               w.model().banners().banner()->startsWith(QStringLiteral("Reverted "));
    }));
    EXPECT_FALSE(std::filesystem::exists(w.repo / "b.txt"));
    // Empty output means the revert was committed and left nothing in the index or the working
    // tree.
    EXPECT_EQ(w.sandbox.git(w.repo, {"status", "--porcelain"}), "");
    EXPECT_FALSE(w.model().banners().errorBanner());
}

}  // namespace
}  // namespace tolvan::ui
