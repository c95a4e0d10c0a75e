/*
 * Drives the compose section with mouse and menu events over a fake client: folding and reloading
 * a stack, starting an exited service and stopping a running one after a question. The fixture
 * loads web's stack into the model and shows the view on it. A test then finds a row with rowOf,
 * acts on it, calls settle so that replies and repaints arrive, and counts what the client was
 * asked. Replies have to be scripted before the action that asks for them.
 */
#include "TolvanUI/views/sidebar/ComposeSectionView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "tests/TolvanUI/models/compose/ComposeTestAreas.h"
#include "tests/TolvanUI/support/SidebarParts.h"

namespace tolvan::ui::testing {
namespace {

// The sidebar's areas on the own box whose project "shop" holds the folder
// roots web and api (in that order) and the connections pg (localhost:5432)
// and remote (db.example.com:5432), web's stack loaded, and the section
// shown over them.
struct ComposeScreen {
    ComposeScreen() {
        h.seedShop();
        h.box->projects[0].folders = {"web", "api"};
        h.box->projects[0].connections = {"pg", "remote"};
        w.workspace().projectList().setOwnBox(true);
        w.workspace().open();
        // The root other is on the box but not in the project's folders, which name only web and
        // api.
        w.workspace().projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", false},
                                                 FileRoot{"api", "API", "/work/api", false},
                                                 FileRoot{"other", "Other", "/work/other", false}});
        w.workspace().projectList().setAllConnections(
            {composeTestConnection("pg", "localhost"), composeTestConnection("remote", "db.example.com")});
        w.compose().setShellCards(&shells);
        // Drops the calls made while opening. The load in hold() comes after this and stays on
        // record, so a test that counts composeStacks has to clear again.
        h.client->clearCalls();
        hold(composeTestStatus("web",
                               {composeTestService("app", ComposeState::Running, {composeTestPort(8080, 80)}),
                                composeTestService("db", ComposeState::Exited, {composeTestPort(5432, 5432)}, 1)}));
        view = std::make_unique<ComposeSectionView>(w.areas());
        view->resize(260, 120);
        view->show();
        settle();
    }
    // Members are destroyed in reverse order, so shells goes before w. The pointer to it that
    // w.compose() was given is therefore taken back here, after the view that works on those areas
    // is gone.
    ~ComposeScreen() {
        view.reset();
        w.compose().setShellCards(nullptr);
    }
    // Loads `status` for its root as the box's answer.
    void hold(const ComposeStatus& status) {
        // The answer has to be in place before load() asks for it, and run() sees the load through
        // before the caller goes on.
        h.client->answer("composeStacks", status);
        h.run(w.compose().load(status.root));
    }
    // Twenty rounds of 2 ms move the clock 40 ms, with events and client work handled in every
    // round, so that work started by a reply also gets its turn.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            h.clock.advance(std::chrono::milliseconds(2));
            h.drain();
        }
    }
    // Gives the first row with this service name, or -1 if there is none. The tests hand the
    // result straight to rowRect, so the service has to be shown.
    int rowOf(const char* service) const {
        const auto& rows = view->shownRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].service == service) return int(i);
        return -1;
    }
    // Matches the exact title in the open menu. Null means either that no menu is open or that the
    // menu lacks the item, so a check for a missing item proves something only once a menu is
    // known to be open.
    QAction* item(const QString& title) const {
        if (!view->openMenu()) return nullptr;
        for (QAction* action : view->openMenu()->actions())
            if (action->text() == title) return action;
        return nullptr;
    }
    // The order of these members matters: w is built on h, and shells on w.
    BoxHarness h;
    SidebarParts w{h};
    RecordingShellCards shells{w.workspace().cardFactory(), w.workspace().workspace()};
    std::unique_ptr<ComposeSectionView> view;
};

TEST(ComposeSectionView, PaintsItsStackAndAHeaderClickFoldsIt) {
    ComposeScreen s;
    // The three rows are web's header and its services app and db; the other roots add none, as no
    // stack was loaded for them.
    ASSERT_EQ(s.view->shownRows().size(), 3u);
    EXPECT_FALSE(s.view->grab().isNull());
    QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.view->rowRect(0).center());
    s.settle();
    ASSERT_EQ(s.view->shownRows().size(), 1u);
    // The folded header sums up the hidden rows: app is running and db has exited, hence one of
    // two.
    EXPECT_EQ(s.view->shownRows()[0].summary, QStringLiteral("1 of 2 up"));
    EXPECT_FALSE(s.view->grab().isNull());

    s.h.client->clearCalls();
    // Reloading returns the status already held, so the stack itself gives no reason for the
    // number of rows to change.
    s.h.client->answer("composeStacks", *s.w.compose().status("web"));
    QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.view->reloadRect(0).center());
    s.settle();
    EXPECT_EQ(s.h.client->callCount("composeStacks"), 1u);
    EXPECT_EQ(s.view->shownRows().size(), 1u);  // the reload does not unfold
}

TEST(ComposeSectionView, AClickOnAServiceOpensItsMenuAndItsItemsAct) {
    ComposeScreen s;
    s.h.client->answerAlways("composeAction",
                             composeTestStatus("web", {composeTestService("db", ComposeState::Running)}));
    QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.view->rowRect(s.rowOf("db")).center());
    ASSERT_NE(s.view->openMenu(), nullptr);
    ASSERT_NE(s.item(QStringLiteral("Start")), nullptr);
    // An exited service is offered Start and no Stop. The menu was checked just above, so null
    // here means the item is missing.
    EXPECT_EQ(s.item(QStringLiteral("Stop\u2026")), nullptr);
    s.item(QStringLiteral("Start"))->trigger();
    s.settle();
    ASSERT_EQ(s.h.client->callCount("composeAction"), 1u);
    EXPECT_EQ(s.h.client->calls("composeAction")[0].args[0]["verb"], "start");
}

TEST(ComposeSectionView, StopAsksAndOnlyTheStopButtonSendsIt) {
    ComposeScreen s;
    s.h.client->answerAlways("composeAction",
                             composeTestStatus("web", {composeTestService("app", ComposeState::Exited)}));
    const QPoint app = s.view->rowRect(s.rowOf("app")).center();
    // The event needs the point twice, in the view's own coordinates and in global ones. Sending
    // it directly opens the menu by the context menu path, where the test before used a left
    // click.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, app, s.view->mapToGlobal(app));
    QApplication::sendEvent(s.view.get(), &menu);
    ASSERT_NE(s.item(QStringLiteral("Stop\u2026")), nullptr);
    s.item(QStringLiteral("Stop\u2026"))->trigger();
    s.settle();
    ASSERT_NE(s.view->stopAlert(), nullptr);
    EXPECT_EQ(s.view->stopAlert()->text(), QStringLiteral("Stop app?"));
    // Cancel has to close the question without any request, which the zero count after settling
    // confirms.
    s.view->stopAlert()->button(QMessageBox::Cancel)->click();
    s.settle();
    EXPECT_EQ(s.h.client->callCount("composeAction"), 0u);

    // The same event serves again because the row of app has not moved.
    QApplication::sendEvent(s.view.get(), &menu);
    s.item(QStringLiteral("Stop\u2026"))->trigger();
    s.settle();
    ASSERT_NE(s.view->stopAlert(), nullptr);
    // QMessageBox has no standard Stop button to ask for, so it is found by its label. If no label
    // matched, nothing would be clicked and the count below would fail.
    for (QAbstractButton* b : s.view->stopAlert()->buttons())
        if (b->text() == QStringLiteral("Stop")) b->click();
    s.settle();
    ASSERT_EQ(s.h.client->callCount("composeAction"), 1u);
    EXPECT_EQ(s.h.client->calls("composeAction")[0].args[0]["verb"], "stop");
}

}  // namespace
}  // namespace tolvan::ui::testing
