/*
 * Drives a real SettingsWindow over live models (server, prefs, updater, command line tool) whose
 * outer edges are fakes, then reads the result from child widgets found by object name. A test
 * picks its pane by writing the settings.tab pref before it calls window(), which hands the
 * fixture's models to a factory that builds a pane for a tab id. Clicks travel from widget to
 * model and come back as label texts. Server state comes back on a later turn, so those checks
 * poll, while pref changes are checked at once. The fixture ends the server run before its members
 * go away.
 */
#include "TolvanUI/views/settings/SettingsWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanUI/models/devices/DevicesModel.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/server/LocalServer.h"
#include "TolvanUI/models/settings/UpdateFeed.h"
#include "TolvanUI/models/settings/Updater.h"
#include "TolvanUI/models/tool/CommandLineTool.h"
#include "TolvanUI/models/tool/CommandRunner.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/devices/DevicesWindow.h"
#include "TolvanUI/views/settings/SettingsPanes.h"
#include "tests/TolvanUI/support/FakeDeviceHost.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/ScriptedServerHost.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"
#include "tests/support/TempDir.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui {
namespace {

using testing::FakeDeviceHost;
using testing::ScriptedServerHost;

// Layouts apply their changes on a later turn; a screenshot waits for them.
void settleLayouts() { QCoreApplication::processEvents(); }

// Runs the event loop between checks, so queued redraws and answers from the run thread can land.
// It returns as soon as the condition holds, and false after ten seconds, so the result has to be
// asserted.
bool settingsEventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

// Answers each fetch with a failure in process, so a test can set a feed address without any
// network traffic.
class NoFeed final : public UpdateFeed {
public:
    QCoro::Task<FeedReply> fetch(QUrl) override { co_return FeedReply::failure(QStringLiteral("offline")); }
};

// Member order matters: the server is built from host, box, prefs and clock, and the devices model
// from the server. Members are destroyed in reverse, so each one outlives what refers to it.
struct SettingsWindowTest : ::testing::Test {
    tolvan::testing::TempDir dir;
    ScriptedServerHost host{dir.path().string()};
    FakeDeviceHost box;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ManualClock clock;
    LocalServer server{host, box, *prefs, clock};
    testing::RecordingSystemActions system;
    ProcessCommandRunner runner;
    // The tool's path lies under the temporary directory, not in the user's own bin directory.
    CommandLineTool tool{CommandLineTool::HelperFinder(),
                         QString::fromStdString((dir.path() / "bin" / "tolvand").string()), false, runner};
    NoFeed feed;
    Updater updater{&feed, *prefs, clock, QStringLiteral("1.3.0"), QStringLiteral("12")};
    int pairings = 0;
    int devicesOpened = 0;
    DevicesModel devices{server, testing::TestClientExecutor::calls(tolvan::testing::FakeClientPtr(), clock), clock};

    // Without a server the server pointer is null and both flags given to the tab list are false,
    // so a stored tab may have no match. The window points into the fixture, so it must be
    // destroyed before the fixture is; a local in the test body is.
    std::unique_ptr<SettingsWindow> window(bool withServer = true) {
        SettingsPanes panes;
        panes.server = withServer ? &server : nullptr;
        panes.prefs = prefs.get();
        panes.system = &system;
        panes.tool = &tool;
        panes.updater = &updater;
        panes.serverActions = {[this] { ++pairings; }, [this] { ++devicesOpened; }};
        panes.devices = [this] { return new DevicesWindow(devices, [](QWidget*) {}); };
        // The factory copies panes because it is called after this function has returned, on tab
        // changes too. A reference to the local would dangle.
        auto w = std::make_unique<SettingsWindow>(*prefs, SettingsTabs::tabs(withServer, withServer),
                                                  [panes](const QString& id) { return panes.make(id); });
        w->show();
        return w;
    }

    // Stopping does not end the run at once, so this waits until the task is gone. Otherwise the
    // run could still use host, box or prefs while they are being destroyed. It also runs after a
    // failed ASSERT in the test body.
    void TearDown() override {
        server.stop();
        ASSERT_TRUE(settingsEventually([&] { return !server.hasTask(); }));
    }
};

// Accepts Escape, as a field with an open completion list does.
class SettingsEscapeKeeper : public QObject {
public:
    using QObject::QObject;
    // Returning true keeps the key from the field itself, and the accepted state keeps Qt from
    // passing it on to the parent, where the window would close. Other events go through
    // untouched.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        event->accept();
        return true;
    }
};

// Searches the current pane at any depth and matches both type and name. Null can mean no pane, no
// such name, or a widget of another class under that name.
template <class T>
T* paneChild(SettingsWindow& w, const char* name) {
    return w.pane() ? w.pane()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// An id without a tab falls back to Appearance but is not overwritten. With "server" stored and no
// server, the window shows Appearance and the pref still says "server", so a later window with a
// server opens there.
TEST_F(SettingsWindowTest, OpensOnTheStoredTabAndRemembersThePickedOne) {
    const struct {
        const char* name;
        bool withServer;
        QString stored;
        QString current, title;
    } cases[] = {
        {"updates", true, "updates", "updates", "Updates"},
        {"nothing stored", true, "", "appearance", "Appearance"},
        {"server without a box", false, "server", "appearance", "Appearance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->setString(QStringLiteral("settings.tab"), c.stored);
        auto w = window(c.withServer);
        EXPECT_EQ(w->currentTab(), c.current);
        EXPECT_EQ(w->windowTitle(), c.title);
        EXPECT_EQ(w->size(), SettingsWindow::kSize);
        EXPECT_EQ(w->pane()->objectName(), QStringLiteral("pane:") + c.current);
        // The stored value stays until the user picks a tab.
        EXPECT_EQ(prefs->stringValue(QStringLiteral("settings.tab")), c.stored);
    }
    // The last case left "server" stored, so this window opens on Server and the move to Agents is
    // a real change. A tab bar sends no change signal for the tab it already shows.
    auto w = window();
    // Agents is the second tab from the end in the full set, so a tab added after it shifts this
    // index.
    const int agents = w->tabBar()->count() - 2;
    w->tabBar()->setCurrentIndex(agents);
    EXPECT_EQ(prefs->stringValue(QStringLiteral("settings.tab")), QStringLiteral("agents"));
    EXPECT_EQ(w->currentTab(), QStringLiteral("agents"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agents"));
    // Another window asks for a tab while this one is open.
    prefs->setString(QStringLiteral("settings.tab"), QStringLiteral("server"));
    // There is no wait here: the window has to follow the pref within the setString call.
    EXPECT_EQ(w->currentTab(), QStringLiteral("server"));
    EXPECT_EQ(w->tabBar()->tabText(w->tabBar()->currentIndex()), QStringLiteral("Server"));
}

TEST_F(SettingsWindowTest, EscapeClosesTheWindowUnlessAViewInsideUsesIt) {
    auto w = window();
    // A view that takes Escape for itself keeps it.
    auto* keeper = new QLineEdit(w.get());
    // The filter is a child of the field, so deleting the field removes both, and the window then
    // no longer counts the field among its children.
    keeper->installEventFilter(new SettingsEscapeKeeper(keeper));
    keeper->show();
    QTest::keyClick(keeper, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    delete keeper;
    // With the field gone, the same key sent to the tab bar does close the window.
    QTest::keyClick(w->tabBar(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SettingsWindowTest, ServerPaneDrivesTheServerAndShowsTheFingerprintOnlyWithRemoteAccess) {
    prefs->setString(QStringLiteral("settings.tab"), QStringLiteral("server"));
    auto w = window();
    // These pointers are used until the end of the test, so the pane must update its widgets in
    // place and not rebuild them when the server changes state.
    auto* serverSwitch = paneChild<PartSwitch>(*w, "serverSwitch");
    auto* status = paneChild<QLabel>(*w, "serverStatus");
    auto* fingerprintRow = paneChild<QWidget>(*w, "fingerprintRow");
    ASSERT_TRUE(serverSwitch && status && fingerprintRow);
    // The pane's on/off rows are switches, as on every other pane.
    EXPECT_NE(paneChild<PartSwitch>(*w, "startOnLaunch"), nullptr);
    EXPECT_NE(paneChild<PartSwitch>(*w, "remoteAccess"), nullptr);
    // The search matches subclasses too, so it would also find a PartSwitch built on QCheckBox.
    EXPECT_EQ(w->pane()->findChildren<QCheckBox*>().size(), 0);
    EXPECT_EQ(status->text(), QStringLiteral("Off"));
    EXPECT_FALSE(fingerprintRow->isVisible());

    QTest::mouseClick(serverSwitch, Qt::LeftButton);
    ASSERT_TRUE(settingsEventually([&] { return status->text() == QStringLiteral("On :6868, this computer only"); }));
    EXPECT_TRUE(serverSwitch->isChecked());

    // The server is already running and its own switch is not touched again, so the change has to
    // reach the current run.
    paneChild<PartSwitch>(*w, "remoteAccess")->click();
    ASSERT_TRUE(settingsEventually(
        [&] { return fingerprintRow->isVisible() && status->text().contains(QStringLiteral("(HTTPS)")); }));
    auto* fingerprint = paneChild<QLabel>(*w, "fingerprint");
    EXPECT_EQ(fingerprint->text(), QStringLiteral("AAAA AAAA … AAAA AAAA"));
    paneChild<QPushButton>(*w, "copyFingerprint")->click();
    ASSERT_EQ(system.copied.size(), 1u);
    // 16 groups of 4 characters with 15 separators make 79 characters, while the label shows only
    // the first two and last two groups.
    EXPECT_EQ(system.copied.front().size(), 16 * 4 + 15);  // the whole grouped text

    testing::saveShellScreenshots(*w, "settings", "server-running", settleLayouts);

    paneChild<PartSwitch>(*w, "remoteAccess")->click();
    ASSERT_TRUE(settingsEventually([&] { return !fingerprintRow->isVisible(); }));

    paneChild<QPushButton>(*w, "pairDevice")->click();
    paneChild<QPushButton>(*w, "openDevices")->click();
    EXPECT_EQ(pairings, 1);
    EXPECT_EQ(devicesOpened, 1);

    // Off while it runs ends the run.
    QTest::mouseClick(serverSwitch, Qt::LeftButton);
    // Both parts are needed: the task can be gone before the queued redraw has changed the label.
    ASSERT_TRUE(settingsEventually([&] { return !server.hasTask() && status->text() == QStringLiteral("Off"); }));
    EXPECT_FALSE(serverSwitch->isChecked());
}

TEST_F(SettingsWindowTest, TurningTheServerOffWhileItStartsCancelsTheStart) {
    prefs->setString(QStringLiteral("settings.tab"), QStringLiteral("server"));
    auto w = window();
    auto* serverSwitch = paneChild<PartSwitch>(*w, "serverSwitch");
    auto* status = paneChild<QLabel>(*w, "serverStatus");
    // Scripted before the click, because the click starts the run. The held step keeps the server
    // in its starting state until something cancels it.
    host.script({ScriptedServerHost::Step::Kind::Hold, ServerRunEnd{true, std::nullopt, {}}});
    QTest::mouseClick(serverSwitch, Qt::LeftButton);
    // The pane redraws on a queued turn, which may come after the run thread is up.
    ASSERT_TRUE(settingsEventually([&] { return host.active() == 1; }));
    EXPECT_TRUE(settingsEventually([&] { return status->text() == QStringLiteral("Starting…"); }))
        << status->text().toStdString();
    EXPECT_TRUE(serverSwitch->isChecked());  // on while a run exists, ready or not

    QTest::mouseClick(serverSwitch, Qt::LeftButton);
    EXPECT_TRUE(settingsEventually([&] { return !server.hasTask() && status->text() == QStringLiteral("Off"); }))
        << status->text().toStdString() << " " << static_cast<int>(server.state().kind);
    // Still a single run: the second click ended it and did not start another.
    EXPECT_EQ(host.runs().size(), 1u);
    EXPECT_FALSE(serverSwitch->isChecked());
}

TEST_F(SettingsWindowTest, ServerPaneListsTheNewestWrites) {
    prefs->setString(QStringLiteral("settings.tab"), QStringLiteral("server"));
    auto w = window();
    // Two lists are empty at first, each with its own note. The write below fills one of them, so
    // one note remains.
    EXPECT_EQ(w->pane()->findChildren<QLabel*>(QStringLiteral("activityEmpty")).size(), 2);
    RemoteGitWrite write;
    write.id.bytes[15] = 1;
    write.at = Timestamp::fromMillis(1'700'000'000'000);
    write.from = "iPad";
    write.action = "commit";
    write.checkout = "shop";
    // Recorded while the pane is already open, so the row can only appear if the pane follows the
    // box.
    box.record(write);
    ASSERT_TRUE(settingsEventually([&] { return w->pane()->findChildren<QWidget*>("activityRow").size() == 1; }));
    // Read without another wait: the note has to go in the same redraw that adds the row.
    EXPECT_EQ(w->pane()->findChildren<QLabel*>(QStringLiteral("activityEmpty")).size(), 1);
    testing::saveShellScreenshots(*w, "settings", "server-activity", settleLayouts);
}

TEST_F(SettingsWindowTest, AgentPaneCopiesItsSnippets) {
    prefs->setString(QStringLiteral("settings.tab"), QStringLiteral("agents"));
    auto w = window();
    auto* link = paneChild<QLabel>(*w, "linkText");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("Not in this build"));
    EXPECT_FALSE(paneChild<QPushButton>(*w, "linkButton")->isVisible());
    // The snippets name the bare command, although the fixture's tool has a full path in the
    // temporary directory.
    const struct {
        const char* row;
        QString copied;
    } cases[] = {
        {"copyRow:Path", "tolvand"},
        {"copyRow:MCP Server", "claude mcp add tolvanbox -- tolvand mcp"},
        {"copyRow:Notify", R"(notify = ["tolvand", "notify", "--worktree", ".", "--state", "done"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto* row = paneChild<QWidget>(*w, c.row);
        ASSERT_NE(row, nullptr);
        row->findChild<QPushButton*>(QStringLiteral("copy"))->click();
        // The list keeps growing over the cases, so only the newest entry counts. The expected
        // texts all differ, so a button that copies nothing fails here.
        EXPECT_EQ(system.copied.back(), c.copied);
    }
    // This snippet is JSON over several lines, so only its beginning is compared.
    paneChild<QWidget>(*w, "copyRow:Hooks")->findChild<QPushButton*>(QStringLiteral("copy"))->click();
    EXPECT_TRUE(system.copied.back().startsWith(QStringLiteral("{\n  \"hooks\"")));
    testing::saveShellScreenshots(*w, "settings", "agents", settleLayouts);
}

TEST_F(SettingsWindowTest, UpdatesPaneIsOffWithoutAFeedAndNeverOffersToInstall) {
    prefs->setString(QStringLiteral("settings.tab"), QStringLiteral("updates"));
    auto w = window();
    auto* off = paneChild<QLabel>(*w, "updatesOff");
    auto* checkNow = paneChild<QPushButton>(*w, "checkNow");
    ASSERT_TRUE(off && checkNow);
    EXPECT_TRUE(off->isVisible());
    EXPECT_TRUE(off->toolTip().contains(QStringLiteral("updates.feed")));
    EXPECT_FALSE(checkNow->isVisible());
    EXPECT_EQ(paneChild<QLabel>(*w, "version")->text(), QStringLiteral("1.3.0 (12)"));
    testing::saveShellScreenshots(*w, "settings", "updates-off", settleLayouts);

    // The pane switches over within this call, in the same widgets: the pointers fetched above are
    // read again with no wait.
    prefs->setString(QString::fromLatin1(UpdateCheck::kFeedKey), QStringLiteral("https://tolvanbox.dev/feed.json"));
    EXPECT_FALSE(off->isVisible());
    EXPECT_TRUE(checkNow->isVisible());
    // Setting a feed does not count as a check.
    EXPECT_EQ(paneChild<QLabel>(*w, "lastCheck")->text(), QStringLiteral("Never"));
    auto* download = paneChild<QCheckBox>(*w, "downloadAutomatically");
    // Stays disabled and unticked even with a feed set.
    EXPECT_FALSE(download->isEnabled());
    EXPECT_FALSE(download->isChecked());
    auto* automatic = paneChild<QCheckBox>(*w, "checkAutomatically");
    // One click has to end in true, so the box must start unticked; the same goes for the beta box
    // below. Both are read from the updater, which shows that the click reached the model.
    automatic->click();
    EXPECT_TRUE(updater.checksAutomatically());
    paneChild<QCheckBox>(*w, "beta")->click();
    EXPECT_TRUE(updater.beta());
    testing::saveShellScreenshots(*w, "settings", "updates-on", settleLayouts);
}

TEST_F(SettingsWindowTest, EveryPaneScreenshot) {
    // The same list window() uses by default, so each id has a tab to open and a newly added tab
    // is covered without a change here.
    for (const SettingsTab& tab : SettingsTabs::tabs(true, true)) {
        SCOPED_TRACE(tab.id.toStdString());
        prefs->setString(QStringLiteral("settings.tab"), tab.id);
        auto w = window();
        EXPECT_EQ(w->currentTab(), tab.id);
        testing::saveShellScreenshots(*w, "settings", tab.id, settleLayouts);
    }
}

}  // namespace
}  // namespace tolvan::ui
