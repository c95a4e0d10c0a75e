// Where the program's secondary windows open: About, Settings, Devices and
// Pair a Device each open centred over the project window they were asked
// from, whose geometry the offscreen platform keeps as set.

#include "Tolvanbox/DesktopShell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/views/about/AboutWindow.h"
#include "TolvanUI/views/devices/DevicesWindow.h"
#include "TolvanUI/views/devices/PairingWindow.h"
#include "TolvanUI/views/settings/SettingsWindow.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "Tolvanbox/DesktopBox.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

QWidget* openAboutWindow(DesktopShell&) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutWindow*>(widget); about && about->isVisible()) return about;
    return nullptr;
}
QWidget* openSettingsWindow(DesktopShell& shell) { return shell.settingsWindow(); }
QWidget* openDevicesWindow(DesktopShell& shell) { return shell.devicesWindow(); }
QWidget* openPairingWindow(DesktopShell& shell) { return shell.pairingWindow(); }

class DesktopShellPlacement : public ::testing::Test {
protected:
    void TearDown() override {
        for (ProjectWindow* window : shell_.windows().windows()) delete window;
    }

    tolvan::testing::TempDir dir_;
    DesktopBox box_{dir_.path() / "data"};
    std::unique_ptr<Prefs> prefs_ = Prefs::inMemory();
    DesktopShell shell_{&box_, *prefs_, tolvan::testing::unusedLoopbackPort()};
};

TEST_F(DesktopShellPlacement, SecondaryWindowsOpenCentredOverTheAskingWindow) {
    ProjectWindow* project = shell_.openProjectWindow();
    // Smaller than a project window may be, so that every secondary window
    // fits the offscreen screen when centred over it, and off its centre.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    project->setMinimumSize(QSize(0, 0));
    project->setGeometry(QRect(area.left() + 120, area.top() + 150, 600, 300));
    ASSERT_NE(project->geometry().center(), area.center());

    const struct Case {
        const char* commandId;
        QWidget* (*opened)(DesktopShell&);
    } cases[] = {
        {AppMenus::kAbout, openAboutWindow},
        {AppMenus::kSettings, openSettingsWindow},
        {AppMenus::kDevices, openDevicesWindow},
        {AppMenus::kPairDevice, openPairingWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandId);
        project->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(project));
        shell_.runCommand(QString::fromLatin1(c.commandId));
        QPointer<QWidget> window = c.opened(shell_);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->isVisible());
        ASSERT_TRUE(area.contains(window->geometry()));
        EXPECT_EQ(window->geometry().center(), project->geometry().center());
        window->close();
    }
}

}  // namespace
}  // namespace tolvan::ui
