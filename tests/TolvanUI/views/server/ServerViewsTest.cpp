/*
 * Checks how the server's status button and the Server menu's activity submenus follow a
 * LocalServer that runs on a scripted host. The button test starts, stops and fails the server,
 * waits for each state and reads the button's symbol and tool tip. The menu test records writes on
 * the fake device, sends aboutToShow by hand as an opening menu would, and reads the rebuilt
 * submenus. Server changes arrive through the event loop, so a start or stop is followed by
 * eventually() before anything is checked.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/server/ActivityMenu.h"
#include "TolvanUI/models/server/LocalServer.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/server/ServerStatusButton.h"
#include "tests/TolvanUI/support/FakeDeviceHost.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/ScriptedServerHost.h"
#include "tests/TolvanUI/views/server/HostScreenshot.h"

namespace tolvan::ui {
namespace {

using testing::FakeDeviceHost;
using testing::ScriptedServerHost;

// Handles events while it waits, returns as soon as the condition holds and gives false after 10
// s. Callers assert on the result, so a state that never comes fails the test and does not hang
// it.
bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

// The server is declared last because it is built from the four members above it. It is therefore
// also destroyed first, while they still exist.
struct ServerViewsTest : ::testing::Test {
    ScriptedServerHost host{"/tmp/tolvan-views"};
    FakeDeviceHost box;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ManualClock clock;
    LocalServer server{host, box, *prefs, clock};
    void TearDown() override {
        server.stop();
        // stop() does not end the task at once. Waiting here keeps it from running on into the
        // destruction of the members.
        ASSERT_TRUE(eventually([&] { return !server.hasTask(); }));
    }
};

TEST_F(ServerViewsTest, StatusButtonFollowsTheServerAndOpensItsSettingsTab) {
    int opened = 0;
    // The callback only counts, so the test needs no settings window.
    ServerStatusButton button(server, *prefs, [&] { ++opened; });
    EXPECT_EQ(button.property("symbolName").toString(), QStringLiteral("antenna.radiowaves.left.and.right.slash"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Server settings"));

    server.start();
    ASSERT_TRUE(eventually([&] { return server.state().kind == ServerState::Kind::Running; }));
    EXPECT_EQ(button.property("symbolName").toString(), QStringLiteral("antenna.radiowaves.left.and.right"));
    EXPECT_EQ(button.toolTip(),
              QStringLiteral("Server on :6868, this computer only<br>Click for the server settings."));
    server.stop();
    // The first run must be over before the next start(), which is to take the scripted failure.
    ASSERT_TRUE(eventually([&] { return !server.hasTask(); }));

    // A port held by a program whose name reads like markup stays text.
    host.script({ScriptedServerHost::Step::Kind::Fail, ServerRunEnd{false, EADDRINUSE, "in use"}});
    // The failure and the holder of the port are both in place before start(), so the message can
    // name the program and its pid. The tool tip is rich text, which is why the name is expected
    // in escaped form.
    host.setPortHolder(ServerPortHolder{"<b>Foo</b>", 501});
    server.start();
    ASSERT_TRUE(eventually([&] { return server.state().isFailed(); }));
    EXPECT_EQ(button.property("symbolName").toString(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Port 6868 is in use by &lt;b&gt;Foo&lt;/b&gt; (pid 501).<br>Quit it, "
                                               "then turn the server on.<br>Click for the server settings."));

    // Another tab is stored first, so finding "server" afterwards shows that the click wrote it.
    prefs->setString(QStringLiteral("settings.tab"), QStringLiteral("agents"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(prefs->stringValue(QStringLiteral("settings.tab")), QStringLiteral("server"));
}

// Gives one text for each action and three dashes for a separator, so a position in this list is
// also the position in the menu.
QStringList texts(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return out;
}

// The Server menu's activity submenus as a window's menu bar builds them:
// read from the server's log each time the menu opens, rows as plain texts
// that stand for no command.
TEST_F(ServerViewsTest, ActivityMenusListTheNewestTwentyAndFollowTheLog) {
    QMenuBar bar;
    QStringList dispatched;
    // The first function builds the state afresh from the server's logs whenever it is asked. The
    // second records any command id an entry sends.
    MenuBarBuilder::install(
        &bar,
        [this] {
            AppMenuState state;
            state.hasServer = true;
            state.remoteWrites = ActivityMenuData::remoteWrites(server.remoteWrites());
            state.agentQueries = ActivityMenuData::agentQueries(server.agentQueries());
            return AppMenus::menuBar(state);
        },
        [&dispatched](const QString& id) { dispatched << id; });
    auto* serverMenu = bar.findChild<QMenu*>(QStringLiteral("server"));
    ASSERT_NE(serverMenu, nullptr);
    // Looks only at direct children, so a menu of the same name deeper down is not taken. Submenus
    // are looked up again after each rebuild.
    const auto submenu = [serverMenu](const char* id) {
        return serverMenu->findChild<QMenu*>(QString::fromLatin1(id), Qt::FindDirectChildrenOnly);
    };
    QMenu* queries = submenu(AppMenus::kAgentQueriesMenu);
    ASSERT_NE(queries, nullptr);
    EXPECT_EQ(queries->title(), QStringLiteral("Agent Queries"));
    EXPECT_EQ(texts(*queries), (QStringList{QStringLiteral("None since Tolvanbox started."), QStringLiteral("---"),
                                            QStringLiteral("Allowed per connection, in Edit Connection: Agents may "
                                                           "run read-only queries.")}));
    for (const bool dark : {false, true}) {
        QMenu* writes = submenu(AppMenus::kRemoteWritesMenu);
        writes->setPalette(testing::hostPalette(dark));
        ManualClock::drain();
        // The menu is not popped up here, so it must be given its size before it is grabbed.
        writes->resize(writes->sizeHint());
        testing::saveScreenshot(*writes, QStringLiteral("server-menu"), QStringLiteral("no-writes"), dark);
    }

    for (int n = 1; n <= 30; ++n) {
        RemoteGitWrite write;
        write.id = Uuid::random();
        // Entry n lies n minutes after the base, so number 30 is the newest and heads the menu.
        write.at = Timestamp::fromMillis(1767621900000 + n * 60'000);
        write.from = "Studio iPad & co";
        write.action = "commit";
        write.checkout = "app";
        write.detail = "change " + std::to_string(n);
        box.record(write);
    }
    ManualClock::drain();
    // Opening the menu is what reads the log again, and sending the signal by hand does the same
    // without a popup.
    Q_EMIT serverMenu->aboutToShow();
    // The submenus of the earlier opening are gone, not kept beside the new ones.
    EXPECT_EQ(serverMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    QMenu* writes = submenu(AppMenus::kRemoteWritesMenu);
    ASSERT_NE(writes, nullptr);
    EXPECT_EQ(writes->title(), QStringLiteral("Writes from Other Devices (30)"));
    EXPECT_TRUE(writes->toolTipsVisible());
    const QStringList items = texts(*writes);
    // 22 items are the 20 newest writes, the separator at index 20 and one closing line. The title
    // still counts all 30.
    ASSERT_EQ(items.size(), 22);
    // A single ampersand in a menu text marks a shortcut letter, so the name's own is doubled
    // here. In the tool tip, which is rich text, it is written as an entity.
    EXPECT_EQ(items.front(), QStringLiteral("2:35 PM  commit on app from Studio iPad && co: done (change 30)"));
    EXPECT_TRUE(writes->actions().front()->toolTip().contains(QStringLiteral("Studio iPad &amp; co")));
    EXPECT_EQ(items[20], QStringLiteral("---"));
    writes->actions().front()->trigger();
    ManualClock::drain();
    // The row was triggered like a command, but it stands for none, so no id arrives.
    EXPECT_TRUE(dispatched.isEmpty());
    for (const bool dark : {false, true}) {
        writes->setPalette(testing::hostPalette(dark));
        ManualClock::drain();
        writes->resize(writes->sizeHint());
        testing::saveScreenshot(*writes, QStringLiteral("server-menu"), QStringLiteral("writes"), dark);
    }
}

}  // namespace
}  // namespace tolvan::ui
