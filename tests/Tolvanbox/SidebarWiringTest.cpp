// The whole sidebar of a project window over the program's real in-process
// box: it loads a repository's Git status once the repository joins the
// project, follows the box's change feed when the working tree changes,
// and its tab bar switches to the connections section.

#include <QTest>
#include <gtest/gtest.h>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStatus.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopShell.h"
#include "Tolvanbox/WindowSession.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/sidebar/ConnectionsSectionView.h"
#include "TolvanUI/views/sidebar/Sidebar.h"
#include "TolvanUI/views/sidebar/SidebarTabBar.h"
#include "tests/support/GitSandbox.h"
#include "tests/support/LoopbackPorts.h"
#include "TolvanUI/models/git/GitState.h"

namespace tolvan::ui {
namespace {

bool sidebarEventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 30'000); }

TEST(SidebarWiring, TheSidebarFollowsARepositorysStatusAndSwitchesTabs) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    DesktopBox box(sandbox.root() / "data");
    auto prefs = Prefs::inMemory();
    prefs->setBool(QStringLiteral("server.startOnLaunch"), false);
    DesktopShell shell(&box, *prefs, tolvan::testing::unusedLoopbackPort());
    ProjectWindow* window = shell.openProjectWindow();
    auto* session = window->findChild<WindowSession*>();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(sidebarEventually([&] { return session->isLoaded(); }));
    AppModel& model = session->model();
    auto* sidebar = window->findChild<Sidebar*>();
    ASSERT_NE(sidebar, nullptr);
    ASSERT_NE(sidebar->tabBar(), nullptr);
    ASSERT_NE(sidebar->polling(), nullptr);

    auto adding = model.addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(sidebarEventually([&] { return !model.repos().empty(); }));
    const std::string id = model.repos().front().id;
    ASSERT_TRUE(sidebarEventually([&] { return model.git().repoStatus(id).has_value(); }));
    EXPECT_TRUE(model.git().repoStatus(id)->entries.empty());

    // A new file staged: the change feed, which watches the repository's
    // git folder from its first call, says so and the status is read again.
    tolvan::testing::GitSandbox::write(repo, "new.txt", "hello\n");
    sandbox.git(repo, {"add", "new.txt"});
    ASSERT_TRUE(sidebarEventually([&] {
        const auto status = model.git().repoStatus(id);
        return status && !status->entries.empty();
    }));
    EXPECT_EQ(model.git().repoStatus(id)->entries.front().path, "new.txt");

    model.setSidebarTab(SidebarTab::Db);
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->shownSection(), sidebar->connectionsView());
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
