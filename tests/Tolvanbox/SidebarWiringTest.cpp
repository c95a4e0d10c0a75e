// The whole sidebar of a project window over the program's real in-process
// box: it loads a repository's Git status once the repository joins the
// project, follows the box's change feed when the working tree changes,
// and its tab bar switches to the connections section.

#include "TolvanUI/views/sidebar/Sidebar.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/sidebar/ConnectionsSectionView.h"
#include "TolvanUI/views/sidebar/SidebarTabBar.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

TEST(SidebarWiring, TheSidebarFollowsARepositorysStatusAndSwitchesTabs) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    ShellWindow run(sandbox.root() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    auto* sidebar = window->findChild<Sidebar*>();
    ASSERT_NE(sidebar, nullptr);
    ASSERT_NE(sidebar->tabBar(), nullptr);
    ASSERT_NE(sidebar->polling(), nullptr);

    auto adding = model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(eventually([&] { return !model.projectList().repos().empty(); }));
    const std::string id = model.projectList().repos().front().id;
    ASSERT_TRUE(eventually([&] { return model.git().repoStatus(id).has_value(); }));
    EXPECT_TRUE(model.git().repoStatus(id)->entries.empty());

    // A new file staged: the change feed, which watches the repository's
    // git folder from its first call, says so and the status is read again.
    tolvan::testing::GitSandbox::write(repo, "new.txt", "hello\n");
    sandbox.git(repo, {"add", "new.txt"});
    ASSERT_TRUE(eventually([&] {
        const auto status = model.git().repoStatus(id);
        return status && !status->entries.empty();
    }));
    EXPECT_EQ(model.git().repoStatus(id)->entries.front().path, "new.txt");

    model.preferences().setSidebarTab(SidebarTab::Db);
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->shownSection(), sidebar->connectionsView());
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
