// A project window's menu bar over the real in-process box, used with the
// mouse: an item acts on its own window and on the card that was active when
// the menu opened, although the open menu holds the desktop's focus.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopShell.h"
#include "Tolvanbox/WindowSession.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/workspace/ShortcutSheet.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

// Opens `menuId` with a click on the menu bar and clicks the item `commandId`,
// with the desktop's focus in the open menu as on a real desktop.
void chooseFromMenuBar(ProjectWindow& window, WindowRegistry& registry, const char* menuId, const char* commandId) {
    QMenuBar* bar = window.menuBar();
    auto* menu = bar->findChild<QMenu*>(QString::fromLatin1(menuId));
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(menu->isVisible());
    registry.focusWindowChanged(nullptr);
    auto* item = menu->findChild<QAction*>(QString::fromLatin1(commandId));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

TEST(WindowMenusWiring, ClickedItemsActOnTheirWindowAndItsActiveCard) {
    tolvan::testing::TempDir dir;
    DesktopBox box(dir.path() / "data");
    auto prefs = Prefs::inMemory();
    prefs->setBool(QStringLiteral("server.startOnLaunch"), false);
    DesktopShell shell(&box, *prefs, tolvan::testing::unusedLoopbackPort());
    ProjectWindow* window = shell.openProjectWindow();
    auto* session = window->findChild<WindowSession*>();
    auto* view = window->findChild<WorkspaceView*>();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->isLoaded(); }, 20'000));
    AppModel& model = session->model();

    Card stored;
    stored.id = Uuid::random();
    stored.body.value = CardBody::Note{"flag me"};
    auto card = model.makeWorkspaceCard(stored);
    ASSERT_NE(card, nullptr);
    model.workspace().setCards({card});
    model.workspace().setActive(card->id());
    ASSERT_EQ(model.workspace().activeId(), card->id());

    chooseFromMenuBar(*window, shell.windows(), WindowCommands::kCardMenu, WindowCommands::kFlag);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->flagged(); }, 5'000));
    EXPECT_EQ(model.workspace().activeId(), card->id());

    chooseFromMenuBar(*window, shell.windows(), WindowCommands::kHelpMenu, WindowCommands::kShortcuts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shortcutSheet() != nullptr; }, 5'000));
    EXPECT_TRUE(model.shortcutsOpen());
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
