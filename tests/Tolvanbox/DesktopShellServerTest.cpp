// The program's shell over a real in-process box whose server listens on a
// free loopback port: the server starts at launch unless the user turned that
// off, every project window's strip shows its state, and the Server menu's
// entries act on it.

#include "Tolvanbox/DesktopShell.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/server/LocalServer.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/views/devices/DevicesWindow.h"
#include "TolvanUI/views/devices/PairingWindow.h"
#include "TolvanUI/views/server/ServerStatusButton.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "Tolvanbox/DesktopBox.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

// Polls the condition while the event loop runs and returns as soon as it holds. After 20,000 ms
// it gives up and returns false, so callers have to check the result.
bool shellEventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }

using tolvan::testing::loopbackAccepts;
using tolvan::testing::unusedLoopbackPort;

class DesktopShellServer : public ::testing::Test {
protected:
    // A test that never called launch() has no shell, hence the null check. The windows go first,
    // while the shell whose registry lists them still exists.
    void TearDown() override {
        if (shell_)
            for (ProjectWindow* window : shell_->windows().windows()) delete window;
        shell_.reset();
    }

    // A shell with one project window that has become the key window.
    ProjectWindow* launch() {
        // Built here and not with the fixture, so that a test can store preferences before the
        // shell reads them.
        shell_ = std::make_unique<DesktopShell>(&box_, *prefs_, port_);
        ProjectWindow* window = shell_->openProjectWindow();
        window->activateWindow();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has to return the window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // Nothing here waits for the server to come up; a test that needs it running polls the
        // strip or the port itself.
        shell_->launchServer();
        return window;
    }

    // Opens the window's Server menu as a user would, so its entries show
    // the state of this moment, and chooses the entry with `commandId`.
    static QAction* serverEntry(ProjectWindow* window, const char* commandId) {
        // Only looks the entry up: triggering it is left to the caller. The result is null when
        // either the menu or the entry is missing.
        auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("server"));
        if (!menu) return nullptr;
        // The menu is never really popped up, so its signal is emitted by hand before the lookup.
        // Fetch the entry again after a state change instead of relying on what an earlier call
        // returned.
        Q_EMIT menu->aboutToShow();
        return menu->findChild<QAction*>(QString::fromLatin1(commandId));
    }

    // The fallback text begins with neither "Server on" nor "Server off", so a missing button
    // fails the comparisons with a readable message instead of crashing.
    static QString statusTip(ProjectWindow* window) {
        auto* button = window->strip()->findChild<ServerStatusButton*>(QStringLiteral("serverStatus"));
        return button ? button->toolTip() : QStringLiteral("no status button");
    }

    // Members are destroyed in reverse order. The shell is given the box and the preferences, and
    // the box's data lies in the temporary folder, so each is declared after what it uses.
    tolvan::testing::TempDir dir_;
    DesktopBox box_{dir_.path() / "data"};
    std::unique_ptr<Prefs> prefs_ = Prefs::inMemory();
    // Picked once per test, so the shell, the expected tooltip and the connection check all mean
    // the same port.
    const std::uint16_t port_ = unusedLoopbackPort();
    std::unique_ptr<DesktopShell> shell_;
};

TEST_F(DesktopShellServer, StartsAtLaunchShowsItInTheStripAndStopsFromTheServerMenu) {
    ProjectWindow* window = launch();
    LocalServer* server = shell_->server();
    ASSERT_NE(server, nullptr);
    // With port 40123 this gives "Server on :40123, this computer only". It is compared as a
    // prefix, so the tooltip may go on after it.
    const QString running = QStringLiteral("Server on :%1, this computer only").arg(port_);
    ASSERT_TRUE(shellEventually([&] { return statusTip(window).startsWith(running); }))
        << statusTip(window).toStdString();
    EXPECT_TRUE(loopbackAccepts(port_));

    QAction* toggle = serverEntry(window, AppMenus::kToggleServer);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->text().startsWith(QStringLiteral("Stop Server")));
    toggle->trigger();
    // Waits for both the server's task to end and the strip to follow, since either alone could
    // come first. Only then is the port expected to refuse connections.
    ASSERT_TRUE(shellEventually([&] { return !server->hasTask() && statusTip(window).startsWith("Server off"); }))
        << statusTip(window).toStdString();
    EXPECT_FALSE(loopbackAccepts(port_));

    // The same entry now starts it again.
    toggle = serverEntry(window, AppMenus::kToggleServer);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->text().startsWith(QStringLiteral("Start Server")));
    toggle->trigger();
    EXPECT_TRUE(shellEventually([&] { return statusTip(window).startsWith(running); }));
}

TEST_F(DesktopShellServer, StoredFalseKeepsTheServerOffAtLaunchAndTheMenuSwitchFlipsIt) {
    // Has to be stored before launch(), which builds the shell and starts the server in one go.
    prefs_->setBool(QString::fromLatin1(LocalServer::kStartOnLaunchKey), false);
    ProjectWindow* window = launch();
    QAction* startOnLaunch = serverEntry(window, AppMenus::kStartOnLaunch);
    ASSERT_NE(startOnLaunch, nullptr);
    EXPECT_FALSE(startOnLaunch->isChecked());
    EXPECT_FALSE(shell_->server()->hasTask());
    EXPECT_TRUE(statusTip(window).startsWith("Server off")) << statusTip(window).toStdString();

    startOnLaunch->trigger();
    ASSERT_TRUE(shellEventually([&] {
        // Compared with an optional holding true, so neither a stored false nor an empty value
        // passes.
        return prefs_->boolValue(QString::fromLatin1(LocalServer::kStartOnLaunchKey)) == std::optional<bool>(true);
    }));
    EXPECT_TRUE(serverEntry(window, AppMenus::kStartOnLaunch)->isChecked());
    // The switch is for the next launch: nothing starts now.
    EXPECT_FALSE(shell_->server()->hasTask());
}

TEST_F(DesktopShellServer, PairADeviceOpensAPairingWindowOverTheKeyWindowAndClosingDropsIt) {
    ProjectWindow* window = launch();
    QAction* pair = serverEntry(window, AppMenus::kPairDevice);
    ASSERT_NE(pair, nullptr);
    ASSERT_TRUE(pair->isEnabled());
    pair->trigger();
    ASSERT_TRUE(shellEventually([&] { return shell_->pairingWindow() && shell_->pairingWindow()->isVisible(); }));
    // A QPointer turns null when its window is destroyed, which lets the wait below tell a deleted
    // window from one that is merely hidden.
    QPointer<PairingWindow> first = shell_->pairingWindow();
    EXPECT_EQ(first->parentWidget(), window);

    // Closing forgets it; the next opening builds a fresh one.
    first->close();
    ASSERT_TRUE(shellEventually([&] { return first.isNull(); }));
    // The pairing window opens over the key window, so the project window has to be active again
    // before the entry is triggered.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    serverEntry(window, AppMenus::kPairDevice)->trigger();
    ASSERT_TRUE(shellEventually([&] { return shell_->pairingWindow() && shell_->pairingWindow()->isVisible(); }));
}

TEST_F(DesktopShellServer, DevicesEntryOpensOneDevicesWindow) {
    ProjectWindow* window = launch();
    QAction* devices = serverEntry(window, AppMenus::kDevices);
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(devices->text(), QStringLiteral("Devices…"));
    devices->trigger();
    ASSERT_TRUE(shellEventually([&] { return shell_->devicesWindow() && shell_->devicesWindow()->isVisible(); }));
    DevicesWindow* first = shell_->devicesWindow();
    serverEntry(window, AppMenus::kDevices)->trigger();
    // The expected outcome is that nothing changes, which leaves no condition to wait for; pending
    // events are run once so that a queued opening would show up in the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(shell_->devicesWindow(), first);
}

}  // namespace
}  // namespace tolvan::ui
