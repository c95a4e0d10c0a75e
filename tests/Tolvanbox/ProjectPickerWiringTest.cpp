// The project menu of a window over the real in-process box: its Add
// Connection… opens the window's connection sheet through the sidebar, New
// Empty Project… makes a project, moves the window to it and opens Settings
// on its Projects tab, a project entry switches back, and Open in New
// Window opens a second window on the project chosen.

#include "TolvanCore/workspace/Project.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/sidebar/ProjectPickerMenu.h"
#include "TolvanUI/views/connections/ConnectionSheet.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/settings/SettingsWindow.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/sidebar/ProjectPicker.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// Clicks the picker and, in the menu it opens, the entry `id`.
bool pickerWiringChoose(ProjectPicker* picker, const QString& id) {
    bool found = false;
    QTimer::singleShot(0, picker, [picker, id, &found] {
        QMenu* menu = picker->pickerMenu();
        if (QAction* action = menu->findChild<QAction*>(id); action && action->isEnabled()) {
            found = true;
            action->trigger();
        }
        menu->hide();
    });
    QTest::mouseClick(picker, Qt::LeftButton);
    return found;
}

TEST(ProjectPickerWiring, TheProjectMenuReachesTheSidebarTheBoxSettingsAndNewWindows) {
    tolvan::testing::TempDir dir;
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    const std::string first = model.projectList().projectId().value_or("");
    ASSERT_FALSE(first.empty());
    auto* picker = window->findChild<ProjectPicker*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());

    // Add Connection… goes through the sidebar to the window's sheet.
    ASSERT_TRUE(pickerWiringChoose(picker, QString::fromLatin1(ProjectPickerMenu::kAddConnection)));
    ConnectionSheet* sheet = nullptr;
    ASSERT_TRUE(eventually([&] { return (sheet = window->findChild<ConnectionSheet*>()) && sheet->isVisible(); }));
    QPointer<ConnectionSheet> open(sheet);
    sheet->reject();
    ASSERT_TRUE(eventually([&] { return !open || !open->isVisible(); }));

    // New Empty Project… makes the project on the box and moves the window there.
    ASSERT_TRUE(pickerWiringChoose(picker, QString::fromLatin1(ProjectPickerMenu::kNewEmpty)));
    ASSERT_TRUE(eventually([&] { return picker->newProjectSheet() != nullptr; }));
    PartPromptSheet* naming = picker->newProjectSheet();
    QTest::keyClicks(naming->field(), QStringLiteral("Web App"));
    QTest::mouseClick(naming->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return model.projectList().projectId() == std::optional<std::string>("web-app"); }));
    const auto client = run.box.newClient();
    const auto projects = client->projects();
    EXPECT_TRUE(std::any_of(projects.begin(), projects.end(),
                            [](const Project& p) { return p.id == "web-app" && p.name == "Web App"; }));
    ASSERT_TRUE(eventually([&] { return run.shell.settingsWindow() && run.shell.settingsWindow()->isVisible(); }));
    EXPECT_EQ(run.shell.settingsWindow()->currentTab(), QStringLiteral("projects"));
    EXPECT_EQ(run.prefs->stringValue(QStringLiteral("settings.project")), QStringLiteral("web-app"));
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("Web App"));

    // A project entry switches the window back.
    ASSERT_TRUE(pickerWiringChoose(picker, QStringLiteral("picker.switch:") + QString::fromStdString(first)));
    ASSERT_TRUE(eventually([&] { return model.projectList().projectId() == first; }));

    // Open in New Window: a second window, on the project chosen.
    ASSERT_TRUE(pickerWiringChoose(picker, QStringLiteral("picker.open:web-app")));
    ASSERT_TRUE(eventually([&] { return run.shell.windows().windows().size() == 2; }));
    ProjectWindow* second = run.shell.windows().windows().back();
    ASSERT_NE(second, window);
    auto* other = second->findChild<WindowSession*>();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(eventually([&] { return other->isLoaded(); }));
    EXPECT_EQ(other->model().projectList().projectId(), std::optional<std::string>("web-app"));
    EXPECT_EQ(model.projectList().projectId(), first);

    // The shell owns no window: they go before the shell and its clock.
    for (ProjectWindow* w : run.shell.windows().windows()) delete w;
}

}  // namespace
}  // namespace tolvan::ui
