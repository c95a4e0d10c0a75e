// The window's commands over a real in-process box: keys typed in a project
// window reach that window's model, the connection sheet saves on the box,
// and the next new SQL card runs on what it saved.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSheetState.h"
#include "TolvanUI/models/keys/CommandDispatcher.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/runtime/SidebarTab.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/banners/BannerColumn.h"
#include "TolvanUI/views/connections/ConnectionSheet.h"
#include "TolvanUI/views/connections/ConnectionSheetForm.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/keys/ShortcutSheet.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::ShellWindow;

TEST(WindowCommandsWiring, KeysInAProjectWindowActOnItsModelAndTheConnectionSheetSavesOnTheBox) {
    tolvan::testing::TempDir dir;
    const auto database = dir.path() / "shop.db";
    std::ofstream{database};  // an empty file is an empty database
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    run.shell.windows().focusWindowChanged(window->windowHandle());
    ASSERT_EQ(run.shell.windows().active(), window);
    auto* model = window->findChild<AppModel*>();
    auto* view = window->findChild<WorkspaceView*>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->sync().syncLoopRunning(); }, 20'000));

    QTest::keyClick(window, Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(view->shortcutSheet(), nullptr);
    QTest::keyClick(view->shortcutSheet(), Qt::Key_Escape);
    EXPECT_FALSE(model->preferences().shortcutsOpen());

    // No connection yet: the SQL card key asks for one.
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(model->workspace().cards().empty());
    // The sheet deletes itself once it closes on the save.
    QPointer<ConnectionSheet> sheet = view->connectionSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->form()->nameField(), QStringLiteral("Shop"));
    PartSwitcher* kinds = sheet->form()->kindSwitcher();
    QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->segmentRect(3).center().toPoint());
    // The form is built anew for the file once the click has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->form()->fileField() != nullptr; }, 5'000));
    QTest::keyClicks(sheet->form()->fileField(), QString::fromStdString(database.string()));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // A refusal would show in the sheet's status line and keep it open.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model->workspace().asksForConnection() || (sheet && sheet->state().saveError()); }, 20'000));
    if (sheet) {
        EXPECT_EQ(sheet->state().saveError(), std::nullopt);
    }
    EXPECT_FALSE(model->workspace().asksForConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 5'000));
    ASSERT_EQ(model->projectList().allConnections().size(), 1u);
    EXPECT_EQ(model->projectList().allConnections()[0].id, "shop");
    EXPECT_EQ(model->projectList().selectedConnectionId(), "shop");
    // The window-modal sheet held the focus; the desktop gives it back.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.shell.windows().active() == window; }, 5'000));

    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(model->workspace().cards().size(), 1u);
    const auto card = model->workspace().cards()[0];
    EXPECT_EQ(card->model().kind(), CardKind::Sql);
    EXPECT_EQ(card->model().detail().id, "shop");
    // And Ctrl+W closes it again.
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(model->workspace().cards().empty());

    for (ProjectWindow* open : run.shell.windows().windows()) delete open;
}

// The Stack tab's key in a project without a compose file keeps the tab
// shown and says, in the window's banner, why there is no Stack tab.
TEST(WindowCommandsWiring, TheStackTabKeyWithoutAComposeFileSaysWhy) {
    tolvan::testing::TempDir dir;
    const auto folder = dir.path() / "service";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "main.go") << "package main\n";
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    ASSERT_TRUE(run.loaded());
    ASSERT_TRUE(run.addFolder(folder));
    run.shell.windows().focusWindowChanged(window->windowHandle());
    AppModel& model = run.model();
    ASSERT_FALSE(model.banners().banner().has_value());
    const SidebarTab shown = model.preferences().sidebarTab();

    QTest::keyClick(window, Qt::Key_4, Qt::MetaModifier | Qt::ControlModifier);
    // The window's banners, as they stand when the notice shows.
    const QPointer<ProjectWindow> shownWindow(window);
    const auto banner = [shownWindow]() -> QLabel* {
        auto* banners = shownWindow ? shownWindow->findChild<BannerColumn*>() : nullptr;
        return banners && banners->infoView() && banners->infoView()->isVisible() ? banners->infoText() : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner() != nullptr; }, 5'000));
    EXPECT_EQ(banner()->text(), QString::fromUtf8(CommandDispatcher::kNoStackTab));
    EXPECT_EQ(model.preferences().sidebarTab(), shown);
    ASSERT_TRUE(shownWindow);

    for (ProjectWindow* open : run.shell.windows().windows()) delete open;
}

}  // namespace
}  // namespace tolvan::ui
