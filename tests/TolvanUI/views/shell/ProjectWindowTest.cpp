#include "TolvanUI/views/shell/ProjectWindow.h"

#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/Wakeup.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "tests/TolvanUI/views/deck/DeckFixture.h"

namespace tolvan::ui {
namespace {

void drain() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QMenu* menuNamed(QMainWindow& window, const QString& id) { return window.menuBar()->findChild<QMenu*>(id); }

QStringList actionTitles(QMenu* menu) {
    QStringList titles;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) titles << a->text();
    return titles;
}

struct Shell {
    AppMenuState state;
    QStringList dispatched;
    // The window each command was sent to, and its active card at that moment.
    std::vector<std::pair<ProjectWindow*, std::optional<Uuid>>> targets;
    ProjectWindow::MenuSource source() {
        return [this](ProjectWindow&) { return AppMenus::menuBar(state); };
    }
    ProjectWindow::Dispatch dispatch() {
        return [this](ProjectWindow& window, const QString& id) {
            dispatched << id;
            const ActiveCardHost* host = ActiveCard::instance().hostFor(&window);
            targets.emplace_back(&window, host ? host->activeId() : std::nullopt);
        };
    }
};

TEST(ProjectWindow, FrameHasItsSizesStripAndProgramMenu) {
    Shell shell;
    ProjectWindow window(shell.source(), shell.dispatch());
    EXPECT_EQ(window.minimumSize(), QSize(1000, 600));
    EXPECT_EQ(window.size(), QSize(1440, 900));
    EXPECT_EQ(window.strip()->height(), ProjectWindow::kStripHeight);
    QMenu* app = menuNamed(window, "app");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->title(), "Tolvanbox");
    EXPECT_EQ(actionTitles(app), (QStringList{"About Tolvanbox", "Check for Updates…", "Install Command Line Tool…",
                                              "Settings…\tCtrl+,", "Quit Tolvanbox\tCtrl+Q"}));
    EXPECT_EQ(menuNamed(window, "server"), nullptr);
}

// A new window opens at the default size where the screen's free area holds
// it with a window manager's frame, else at the most of that area; a small
// screen also lowers the minimum. Sizes are in the window's pixels, so a
// scale of 2 halves the area.
TEST(ProjectWindow, OpensAtASizeItsScreenShowsWhole) {
    const struct {
        QRect available;
        QSize expected;
    } cases[] = {
        {QRect(0, 0, 1920, 1200), QSize(1440, 900)},    {QRect(0, 0, 1456, 948), QSize(1440, 900)},
        {QRect(0, 27, 1366, 741), QSize(1350, 693)},                                  // a laptop with a top panel
        {QRect(0, 0, 800, 500), QSize(784, 452)},                                     // 1600x1000 at scale 2
        {QRect(1920, 0, 1280, 1024), QSize(1264, 900)}, {QRect(), QSize(1440, 900)},  // no screen to ask
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available.width());
        EXPECT_EQ(ProjectWindow::openingSize(c.available), c.expected);
    }
}

// What a restart finds: the last window's place and its maximized state.
TEST(ProjectWindow, TheNextWindowOpensWhereAndAsTheLastOneClosed) {
    Shell shell;
    const std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    {
        auto* first = new ProjectWindow(shell.source(), shell.dispatch());
        first->keepGeometryIn(*prefs, true);
        first->resize(1200, 700);
        first->showMaximized();
        drain();
        ASSERT_TRUE(first->isMaximized());
        first->close();  // no guard: it closes at once
        drain();
    }
    ASSERT_TRUE(prefs->bytesValue(QString::fromLatin1(ProjectWindow::kGeometryKey)));

    const struct {
        const char* name;
        bool restore;
        bool maximized;
    } cases[] = {{"the first window after a restart", true, true}, {"a second window beside it", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectWindow next(shell.source(), shell.dispatch());
        next.keepGeometryIn(*prefs, c.restore);
        next.show();
        drain();
        EXPECT_EQ(next.isMaximized(), c.maximized);
        next.hide();
    }

    // A stored geometry Qt cannot read leaves the default size.
    prefs->setBytes(QString::fromLatin1(ProjectWindow::kGeometryKey), QByteArray("not a geometry"));
    ProjectWindow odd(shell.source(), shell.dispatch());
    odd.keepGeometryIn(*prefs, true);
    EXPECT_EQ(odd.size(), ProjectWindow::kDefaultSize);
    EXPECT_FALSE(odd.isMaximized());
}

TEST(ProjectWindow, MenusShowTheStateOfTheMomentTheyOpenAndDispatchTheirCommand) {
    Shell shell;
    shell.state.hasServer = true;
    ProjectWindow window(shell.source(), shell.dispatch());
    QMenu* server = menuNamed(window, "server");
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(actionTitles(server).contains("Start Server\tCtrl+Alt+S"));

    // The server started and a device paired while the menu was closed.
    shell.state.serverHasTask = true;
    shell.state.deviceCount = 3;
    Q_EMIT server->aboutToShow();
    const QStringList titles = actionTitles(server);
    EXPECT_TRUE(titles.contains("Stop Server\tCtrl+Alt+S"));
    EXPECT_TRUE(titles.contains("Devices (3)…"));

    QAction* toggle = server->findChild<QAction*>(AppMenus::kToggleServer);
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    EXPECT_TRUE(shell.dispatched.isEmpty());  // runs after the menu has closed
    drain();
    EXPECT_EQ(shell.dispatched, QStringList{AppMenus::kToggleServer});
}

// Clicked menu items act on their own window and on the card that was active
// when the menu opened: the press on the menu bar keeps it, and a card moved
// while the menu was open is put back before the command runs.
TEST(ProjectWindow, AMenuItemActsOnItsWindowAndTheCardActiveWhenTheMenuOpened) {
    const struct Case {
        const char* name;
        bool clearedWhileOpen;
    } cases[] = {{"menu bar pressed", false}, {"active card cleared while the menu was open", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        shell.state.hasKeyProjectWindow = true;
        // The window's Card menu as its model makes it: a card to flag.
        shell.state.cardItems = {
            MenuItemData::action(QString::fromLatin1(WindowCommands::kFlag), QStringLiteral("Flag"))};
        ProjectWindow window(shell.source(), shell.dispatch());
        auto* card = new QWidget;
        card->setMinimumSize(400, 300);
        const Uuid id = Uuid::random();
        ActiveCard::markCard(card, id);
        window.setBody(card);
        testing::RecordingActiveHost host;
        ActiveCard::instance().watch(&window, host, &host);
        window.show();
        QTest::mouseClick(card, Qt::LeftButton, {}, {20, 20});
        ASSERT_EQ(host.active, id);

        QMenuBar* bar = window.menuBar();
        QMenu* cardMenu = menuNamed(window, WindowCommands::kCardMenu);
        ASSERT_NE(cardMenu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(cardMenu->menuAction()).center());
        ASSERT_TRUE(cardMenu->isVisible());
        EXPECT_EQ(host.active, id);
        if (c.clearedWhileOpen) host.clearActive();
        QAction* flag = cardMenu->findChild<QAction*>(WindowCommands::kFlag);
        ASSERT_NE(flag, nullptr);
        ASSERT_TRUE(flag->isEnabled());
        QTest::mouseClick(cardMenu, Qt::LeftButton, {}, cardMenu->actionGeometry(flag).center());
        drain();
        EXPECT_EQ(shell.dispatched, QStringList{WindowCommands::kFlag});
        ASSERT_EQ(shell.targets.size(), 1u);
        EXPECT_EQ(shell.targets[0].first, &window);
        EXPECT_EQ(shell.targets[0].second, id);
    }
}

TEST(ProjectWindow, ClosesOnlyOnceItsGuardAgreesAndAsksOnceAtATime) {
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "guard agrees" : "guard refuses");
        Shell shell;
        auto* window = new ProjectWindow(shell.source(), shell.dispatch());
        QPointer<ProjectWindow> alive(window);
        int asked = 0;
        auto answer = Wakeup<bool>::make();
        window->setCloseGuard([&asked, answer]() -> QCoro::Task<bool> {
            ++asked;
            co_return co_await *answer;
        });
        window->show();
        QSignalSpy closing(window, &ProjectWindow::closing);

        EXPECT_FALSE(window->close());
        EXPECT_FALSE(window->close());  // a second request waits for the first answer
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(window->isVisible());

        answer->fire(agree);
        drain();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(closing.count(), agree ? 1 : 0);
        EXPECT_EQ(alive.isNull(), agree);
        delete alive.data();
    }
}

TEST(WindowRegistry, KeyWindowFollowsFocusAndLeavesWithItsWindow) {
    Shell shell;
    WindowRegistry registry;
    auto* first = new ProjectWindow(shell.source(), shell.dispatch());
    auto* second = new ProjectWindow(shell.source(), shell.dispatch());
    registry.add(first);
    registry.add(second);
    first->show();
    second->show();
    QWindow settings;  // a window that is no project window, such as Settings
    settings.create();

    registry.focusWindowChanged(second->windowHandle());
    EXPECT_EQ(registry.active(), second);
    registry.focusWindowChanged(&settings);
    EXPECT_EQ(registry.active(), nullptr);
    registry.focusWindowChanged(first->windowHandle());
    EXPECT_EQ(registry.active(), first);
    // A sheet of the second window stands for it; Settings leaves the last
    // window opened as the one settings act on.
    auto* sheet = new QDialog(second);  // goes with its window
    sheet->show();
    registry.focusWindowChanged(sheet->windowHandle());
    EXPECT_EQ(registry.active(), second);
    sheet->hide();
    registry.focusWindowChanged(&settings);
    EXPECT_EQ(registry.anyWindow(), second);

    first->close();
    EXPECT_EQ(registry.active(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry.windows(), std::vector<ProjectWindow*>{second});
    delete second;
    EXPECT_TRUE(registry.windows().empty());
}

// A window deleted without a close (the program's teardown does that) must
// leave the list and the key place before anyone is told.
TEST(WindowRegistry, AKeyWindowDestroyedWithoutAClosingLeavesBeforeListenersAreTold) {
    Shell shell;
    WindowRegistry registry;
    auto* first = new ProjectWindow(shell.source(), shell.dispatch());
    auto* key = new ProjectWindow(shell.source(), shell.dispatch());
    registry.add(first);
    registry.add(key);
    key->show();
    registry.focusWindowChanged(key->windowHandle());
    ASSERT_EQ(registry.active(), key);

    std::vector<std::vector<ProjectWindow*>> listed;
    std::vector<ProjectWindow*> activeTold;
    QObject::connect(&registry, &WindowRegistry::windowsChanged, [&] { listed.push_back(registry.windows()); });
    QObject::connect(&registry, &WindowRegistry::activeChanged, [&] { activeTold.push_back(registry.active()); });
    delete key;

    EXPECT_EQ(activeTold, std::vector<ProjectWindow*>{nullptr});
    EXPECT_EQ(listed, std::vector<std::vector<ProjectWindow*>>{{first}});
    delete first;
    EXPECT_TRUE(registry.windows().empty());
}

}  // namespace
}  // namespace tolvan::ui
