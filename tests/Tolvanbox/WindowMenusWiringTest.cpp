// A project window's menu bar over the real in-process box, used with the
// mouse: an item acts on its own window and on the card that was active when
// the menu opened, although the open menu holds the desktop's focus.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/keys/ShortcutSheet.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::ShellWindow;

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
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    auto* view = window->findChild<WorkspaceView*>();
    ASSERT_NE(run.session, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();

    Card stored;
    stored.id = Uuid::random();
    stored.body.value = CardBody::Note{"flag me"};
    auto card = model.cardFactory().makeWorkspaceCard(stored);
    ASSERT_NE(card, nullptr);
    model.workspace().setCards({card});
    model.workspace().setActive(card->id());
    ASSERT_EQ(model.workspace().activeId(), card->id());

    chooseFromMenuBar(*window, run.shell.windows(), WindowCommands::kCardMenu, WindowCommands::kFlag);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->flagged(); }, 5'000));
    EXPECT_EQ(model.workspace().activeId(), card->id());

    chooseFromMenuBar(*window, run.shell.windows(), WindowCommands::kHelpMenu, WindowCommands::kShortcuts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shortcutSheet() != nullptr; }, 5'000));
    EXPECT_TRUE(model.preferences().shortcutsOpen());
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
