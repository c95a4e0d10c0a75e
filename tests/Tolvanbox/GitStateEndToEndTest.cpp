// A project window's Git state over the program's real in-process box and a
// real repository: a change on disk reaches the window through its change
// feed, which reloads the status and the worktree list the window holds,
// and a worktree made outside the window can become the one it works in.

#include "TolvanUI/models/git/state/GitState.h"

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

std::size_t gitStateWorktreeCount(const GitState& git, const std::string& repoId) {
    const auto found = git.worktrees().find(repoId);
    return found == git.worktrees().end() ? 0 : found->second.size();
}

TEST(GitStateEndToEnd, ChangesOnDiskReachTheWindowThroughItsChangeFeed) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    tolvan::testing::GitSandbox::write(repo, "readme.txt", "hello\n");
    sandbox.git(repo, {"add", "readme.txt"});
    sandbox.git(repo, {"commit", "-m", "First"});
    ShellWindow run(sandbox.root() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    GitState& git = model.git();
    ASSERT_TRUE(git.availability().environment());
    ASSERT_FALSE(git.availability().gitMissing());

    auto adding = model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(eventually([&] { return !model.projectList().repos().empty(); }));
    const std::string id = model.projectList().repos().front().id;
    ASSERT_TRUE(eventually([&] { return git.repoStatus(id).has_value(); }));
    EXPECT_TRUE(git.repoStatus(id)->entries.empty());
    auto listing = git.loadWorktrees(id, true);
    ASSERT_TRUE(eventually([&] { return gitStateWorktreeCount(git, id) == 1; }));

    // An edit staged in a terminal (the box watches git's own folder): the
    // feed reloads the status the window holds.
    tolvan::testing::GitSandbox::write(repo, "readme.txt", "hello again\n");
    sandbox.git(repo, {"add", "readme.txt"});
    ASSERT_TRUE(eventually([&] {
        const auto status = git.repoStatus(id);
        return status && !status->entries.empty();
    }));
    EXPECT_EQ(git.repoStatus(id)->entries.front().path, "readme.txt");

    // A worktree made in a terminal: the feed reloads the list the window holds.
    sandbox.git(repo, {"worktree", "add", "-b", "fix", (sandbox.root() / "shop-fix").string()});
    ASSERT_TRUE(eventually([&] { return gitStateWorktreeCount(git, id) == 2; }));
    std::optional<GitWorktree> fix;
    for (const GitWorktree& w : git.worktrees().at(id))
        if (!w.isMain) fix = w;
    ASSERT_TRUE(fix);
    git.activateWorktree(*fix, false);
    EXPECT_EQ(git.activeCheckout(id), fix->id);
    ASSERT_TRUE(eventually([&] { return git.repoStatus(fix->id).has_value(); }));
    EXPECT_EQ(git.repoStatus(fix->id)->branch, "fix");
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
