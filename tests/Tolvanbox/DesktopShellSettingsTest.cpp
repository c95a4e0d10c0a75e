// The program's Settings window and update check over a real in-process
// box: Ctrl+, from any window opens or raises the one Settings window, the
// strip's server item opens it on the Server tab, and "Check for Updates…"
// can be chosen only once a feed is set.

#include "Tolvanbox/DesktopShell.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/settings/SettingsTabs.h"
#include "TolvanUI/models/settings/UpdateCheck.h"
#include "TolvanUI/models/settings/project/ProjectPaneModel.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/views/server/ServerStatusButton.h"
#include "TolvanUI/views/settings/SettingsWindow.h"
#include "TolvanUI/views/settings/project/ProjectPaneView.h"
#include "TolvanUI/views/settings/project/ProjectSettingsPane.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "Tolvanbox/DesktopBox.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

class DesktopShellSettings : public ::testing::Test {
protected:
    void TearDown() override {
        for (ProjectWindow* window : shell_.windows().windows()) delete window;
    }

    static QAction* appEntry(ProjectWindow* window, const char* commandId) {
        auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("app"));
        if (!menu) return nullptr;
        Q_EMIT menu->aboutToShow();
        return menu->findChild<QAction*>(QString::fromLatin1(commandId));
    }

    tolvan::testing::TempDir dir_;
    DesktopBox box_{dir_.path() / "data"};
    std::unique_ptr<Prefs> prefs_ = Prefs::inMemory();
    DesktopShell shell_{&box_, *prefs_, tolvan::testing::unusedLoopbackPort()};
};

TEST_F(DesktopShellSettings, CtrlCommaOpensOneSettingsWindowAndTheStatusItemOpensItOnTheServerTab) {
    ProjectWindow* window = shell_.openProjectWindow();
    ASSERT_EQ(shell_.settingsWindow(), nullptr);
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    QPointer<SettingsWindow> settings = shell_.settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->currentTab(), QStringLiteral("appearance"));
    // The box is there, so its Server and Devices tabs are offered.
    QStringList titles;
    for (int i = 0; i < settings->tabBar()->count(); ++i) titles << settings->tabBar()->tabText(i);
    EXPECT_TRUE(titles.contains(QStringLiteral("Server")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Devices")));

    // Again: the same window comes to the front.
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(shell_.settingsWindow(), settings.data());

    auto* status = window->strip()->findChild<ServerStatusButton*>(QStringLiteral("serverStatus"));
    ASSERT_NE(status, nullptr);
    QTest::mouseClick(status, Qt::LeftButton);
    EXPECT_EQ(shell_.settingsWindow(), settings.data());
    EXPECT_EQ(settings->currentTab(), QStringLiteral("server"));
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("Server"));

    // Closing it ends it; the next Ctrl+, builds it again.
    settings->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings; }, 5000));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_NE(shell_.settingsWindow(), nullptr);
    EXPECT_EQ(shell_.settingsWindow()->currentTab(), QStringLiteral("server"));
}

// The Projects tab works on the project window's own model: it shows the
// window's project, and a name typed just before the window closes is
// stored on the box.
TEST_F(DesktopShellSettings, TheProjectsTabEditsTheWindowsProjectAndStoresWhatWaitsOnClose) {
    const auto client = box_.newClient();
    client->saveProject(Project::make("shop", "Shop", {}, {}, {}));
    ProjectWindow* window = shell_.openProjectWindow();
    prefs_->setString(QString::fromLatin1(SettingsTabs::kTabKey), QStringLiteral("projects"));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    QPointer<SettingsWindow> settings = shell_.settingsWindow();
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->currentTab(), QStringLiteral("projects"));
    auto* tab = settings->findChild<ProjectSettingsPane*>();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->paneView() != nullptr; }, 10000));
    const ProjectScope* projects = tab->paneView()->projects();
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(std::optional(tab->paneView()->pane().id()), projects->projectId());

    QLineEdit* name = tab->paneView()->nameField();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Renamed Here"));
    settings->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings; }, 5000));
    // The box has it, not only the window's list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Project& project : client->projects())
                if (project.name == "Renamed Here") return true;
            return false;
        },
        10000));
}

TEST_F(DesktopShellSettings, CheckForUpdatesNeedsAFeed) {
    ProjectWindow* window = shell_.openProjectWindow();
    QAction* check = appEntry(window, AppMenus::kCheckForUpdates);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isEnabled());
    prefs_->setString(QString::fromLatin1(UpdateCheck::kFeedKey), QStringLiteral("https://tolvanbox.dev/feed.json"));
    check = appEntry(window, AppMenus::kCheckForUpdates);
    EXPECT_TRUE(check->isEnabled());
}

}  // namespace
}  // namespace tolvan::ui
