/*
 * Tests the sidebar's connections tab from the outside: clicks on tree rows, the connection menu,
 * the removal question, the notice for an empty list, scrolling, and screenshots in both themes.
 * SidebarBox sets up the models and a box that answers schema loads, and SidebarView puts a
 * sidebar with only the Db tab on top of them. Rows are looked up by key, where a prefix gives the
 * kind: "c:a" is connection a, "s:a.public" its schema and "t:a.public.teams" a table. As queued
 * work must run before results show, the tests settle between acting and checking.
 */
#include "TolvanUI/views/sidebar/Sidebar.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/git/state/GitLoads.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/sidebar/ConnectionRows.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/sidebar/ConnectionsSectionView.h"
#include "TolvanUI/views/sidebar/SidebarEmpty.h"
#include "TolvanUI/views/sidebar/SidebarRowModel.h"
#include "TolvanUI/views/sidebar/SidebarTabBar.h"
#include "TolvanUI/views/sidebar/SidebarTree.h"
#include "TolvanUI/views/sidebar/TreeRowDelegate.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestConnections.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/SidebarParts.h"

namespace tolvan::ui::testing {
namespace {

// The sidebar's areas without a window model, whose project "shop" holds
// the connections a (local Postgres with a public schema of "users" and
// "teams") and b (the same, local too), with the box answering every schema
// load; opened and the connections loaded.
struct SidebarBox {
    explicit SidebarBox(std::vector<DBConnection> connections = {sidebarTestConnection("a"),
                                                                 sidebarTestConnection("b")})
        : stored(std::move(connections)) {
        // The box needs its connections before the workspace opens and loads them; seeded later,
        // they would be missing from the list.
        seedSidebarConnections(h, stored);
        s.workspace().open();
        h.run(schemas().loadConnections());
        h.drain();
    }
    ConnectionSchemas& schemas() { return s.workspace().areas().connectionSchemas(); }
    Workspace& workspace() { return s.workspace().workspace(); }
    // A failed load of `id`, remembered (and holding unforced loads back).
    void failLoad(const std::string& id) {
        // The failure is set up first, so that the load on the next line meets it. That load is
        // forced because an unforced one may be skipped. The banner is then dismissed, leaving
        // only the remembered failure.
        h.client->fail("schema", APIError("connection_failed", "connection refused"));
        h.run(schemas().ensureSchema(id, true));
        s.workspace().banners().dismissErrorBanner();
    }

    BoxHarness h;
    std::vector<DBConnection> stored;
    // Built from h, so it must stay declared after it.
    SidebarParts s{h};
};

struct SidebarView {
    explicit SidebarView(std::vector<DBConnection> connections = {sidebarTestConnection("a"),
                                                                  sidebarTestConnection("b")})
        : w(std::move(connections)), sidebar(w.s.areas(), actions, nullptr, SidebarTab::Db) {
        sidebar.resize(280, 360);
        sidebar.show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            w.h.drain();
        }
    }
    SidebarTree& tree() const { return *sidebar.connectionsView()->tree(); }
    int rowOf(const QString& key) const {
        const auto& rows = tree().rows().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == key) return static_cast<int>(i);
        return -1;
    }
    // In viewport coordinates, which is why the tests send their clicks to the viewport and not to
    // the tree. The key has to be in the list.
    QPoint centreOf(const QString& key) const { return tree().visualRect(tree().rows().index(rowOf(key))).center(); }

    SidebarBox w;
    RecordingSystemActions actions;
    Sidebar sidebar;
};

TEST(Sidebar, AClickOnATableOpensItsTableCardInTheWorkspace) {
    SidebarView v;
    // Watches the model for as long as the test runs and aborts at the first broken rule, such as
    // an insertion announced with wrong row numbers.
    QAbstractItemModelTester tester(&v.tree().rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_GE(v.rowOf(QStringLiteral("t:a.public.teams")), 0);
    // Cards are counted against the start, so the test does not depend on how many the workspace
    // opens with.
    const std::size_t before = v.w.workspace().cards().size();
    QTest::mouseClick(v.tree().viewport(), Qt::LeftButton, {}, v.centreOf(QStringLiteral("t:a.public.teams")));
    v.settle();
    ASSERT_EQ(v.w.workspace().cards().size(), before + 1);
    const auto& card = v.w.workspace().cards().back();
    EXPECT_EQ(card->model().kind(), CardKind::Table);
    EXPECT_EQ(card->model().detail().id, "a");

    // A click on the connection folds it: its tables leave the list.
    QTest::mouseClick(v.tree().viewport(), Qt::LeftButton, {}, v.centreOf(QStringLiteral("c:a")));
    v.settle();
    EXPECT_EQ(v.rowOf(QStringLiteral("t:a.public.teams")), -1);
    // Folding one connection leaves the tables of the other in place.
    EXPECT_GE(v.rowOf(QStringLiteral("t:b.public.teams")), 0);
}

TEST(Sidebar, ADoubleClickOnATableOpensOneTableCard) {
    SidebarView v;
    const std::size_t before = v.w.workspace().cards().size();
    // What a widget is sent for a double click: press, release, double click, release.
    const QPoint at = v.centreOf(QStringLiteral("t:a.public.teams"));
    QTest::mouseClick(v.tree().viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v.tree().viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(v.tree().viewport(), Qt::LeftButton, {}, at);
    v.settle();
    // One card in all: the first click opens it, and the second half of the double click must not
    // open another.
    EXPECT_EQ(v.w.workspace().cards().size(), before + 1);
}

TEST(Sidebar, TheConnectionMenuEditsAndAsksBeforeRemoving) {
    SidebarView v;
    // A schema row has no menu, and showMenu() reports that by returning false.
    EXPECT_FALSE(v.tree().showMenu(v.rowOf(QStringLiteral("s:a.public")), QPoint(10, 10)));
    ASSERT_TRUE(v.tree().showMenu(v.rowOf(QStringLiteral("c:a")), v.tree().mapToGlobal(QPoint(20, 10))));
    QMenu* menu = v.tree().openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("New SQL Card"), QStringLiteral("Edit Alpha…"),
                                   QStringLiteral("Reload Schema"), QStringLiteral("Remove Alpha…")}));

    // Actions are found by object name, not by title, since the titles carry the connection's
    // name.
    menu->findChild<QAction*>(QString::fromLatin1(ConnectionRows::kEdit))->trigger();
    v.settle();
    // Edit does not change the connection itself; it leaves a request in the git model naming
    // which one to edit.
    ASSERT_TRUE(v.w.s.workspace().git().editConnection());
    EXPECT_EQ(v.w.s.workspace().git().editConnection()->id, "a");

    ASSERT_TRUE(v.tree().showMenu(v.rowOf(QStringLiteral("c:a")), v.tree().mapToGlobal(QPoint(20, 10))));
    v.tree().openMenu()->findChild<QAction*>(QString::fromLatin1(ConnectionRows::kRemove))->trigger();
    v.settle();
    QMessageBox* alert = v.sidebar.removalAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Remove Alpha?"));
    // Cancel is the default button, so pressing Return on the question removes nothing.
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Cancel"));
    // The note names projects, which come from the box: never drawn as markup.
    const auto labels = alert->findChildren<QLabel*>();
    // QMessageBox creates the label for the informative text itself and has no accessor for it, so
    // it is found by comparing texts.
    const auto note =
        std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == alert->informativeText(); });
    ASSERT_NE(note, labels.end());
    EXPECT_EQ((*note)->textFormat(), Qt::PlainText);
    EXPECT_FALSE((*note)->openExternalLinks());
    alert->defaultButton()->click();
    v.settle();
    // Cancelling must clear the pending removal as well as close the question, and no delete call
    // may have reached the box.
    EXPECT_FALSE(v.sidebar.frame().removing());
    EXPECT_EQ(v.w.h.client->callCount("deleteConnection"), 0u);
}

TEST(Sidebar, WithoutConnectionsTheNoticeAddsOne) {
    // Passed explicitly, because leaving the argument out would give the default connections a and
    // b.
    SidebarView v(std::vector<DBConnection>{});
    SidebarEmpty* empty = v.sidebar.connectionsView()->empty();
    ASSERT_TRUE(empty->isVisible());
    EXPECT_FALSE(v.tree().isVisible());
    EXPECT_EQ(empty->textLabel()->text(), QStringLiteral("No connections."));
    EXPECT_EQ(empty->button()->toolTip(),
              QStringLiteral("Paste a .env or a database URL, or fill in the host and the login."));
    empty->button()->click();
    // Checked without settling: the click sets the request on the workspace directly.
    EXPECT_TRUE(v.w.workspace().asksForConnection());
}

TEST(Sidebar, ALongSavedWorkspacesListScrollsWithTheTabsAndTheSectionInsteadOfSqueezingThem) {
    SidebarBox w({sidebarTestConnection("a"), sidebarTestConnection("b"), sidebarTestConnection("c")});
    RecordingSystemActions actions;
    Sidebar::Setup setup;
    // Stands in for a saved workspaces section of some thirty rows.
    setup.sections.workspaces = [](SidebarFrame&, QWidget* parent) {
        auto* list = new QWidget(parent);
        list->setMinimumHeight(700);
        return list;
    };
    // Set before the sidebar is built, so that it starts on the connections tab.
    w.s.preferences().setSidebarTab(SidebarTab::Db);
    Sidebar sidebar(w.s.areas(), actions, setup);
    sidebar.resize(280, 400);
    sidebar.show();
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        w.h.drain();
    }
    EXPECT_EQ(sidebar.height(), 400);
    // The 700 pixel list must not raise the sidebar's own minimum, or the window could not be made
    // as small as 400.
    EXPECT_LT(sidebar.minimumSizeHint().height(), 400);
    // The list keeps its full 700 in a sidebar 400 tall, so at least 300 pixels have to be reached
    // by scrolling. A layout that squeezed its children instead would fail here or on the tab
    // bar's height.
    EXPECT_EQ(sidebar.workspacesSection()->height(), 700);
    EXPECT_EQ(sidebar.tabBar()->height(), sidebar.tabBar()->sizeHint().height());
    SidebarTree& tree = *sidebar.connectionsView()->tree();
    const int rowsHeight = tree.rows().rowCount() * TreeRowDelegate::kRowHeight;
    ASSERT_GT(rowsHeight, 0);
    EXPECT_GE(tree.height(), rowsHeight);  // every row shows; the column scrolls, not the list
    QScrollBar* bar = sidebar.scrollArea()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // Scrolled to the very end, the last row's lower edge must fall inside the sidebar; otherwise
    // the end of the list could never be reached.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QPoint lastRow = tree.visualRect(tree.rows().index(tree.rows().rowCount() - 1)).bottomLeft();
    EXPECT_TRUE(sidebar.rect().contains(tree.mapTo(&sidebar, lastRow)));
}

TEST(Sidebar, ScreenshotsOfAnOpenAndAFailedConnection) {
    // Differs from connection a in environment, name and access, so one picture shows both styles
    // of row.
    DBConnection prod = sidebarTestConnection("b", DBEnvironment::Production);
    prod.name = "Shop production";
    prod.access = DBAccess::Preview;
    SidebarView v({sidebarTestConnection("a"), prod});
    v.w.failLoad("b");
    v.w.s.sidebar().setFold("b", true, SidebarFolds::List::Db);
    v.settle();
    // The pictures are not compared with anything, so this is what makes sure that the row for the
    // failed load is in them.
    ASSERT_GE(v.rowOf(QStringLiteral("f:b")), 0);
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    // Saving a picture does not create missing folders, so the folder has to exist first.
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The palette goes to the application and to the sidebar itself, and settling before the
        // grab lets the widgets take up the new colours. The files are named by theme, as in
        // sidebar-connections-dark.png.
        QApplication::setPalette(ThemeController::palette(look));
        v.sidebar.setPalette(ThemeController::palette(look));
        v.settle();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        v.sidebar.grab().save(QStringLiteral("%1/sidebar-connections-%2.png").arg(folder, theme));
    }
    // The application palette is shared by the whole test process, and the loop ends on dark, so
    // light is put back for the tests that run afterwards.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
