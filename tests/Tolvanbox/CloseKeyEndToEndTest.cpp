// Ctrl+W in a real window over the program's in-process box while a popover
// shows over the cards: the SQL history, the add-card menu and the cards
// rail's menu of a card. The popover has the keys though the window behind
// it stays active: the key closes the popover and leaves the window and its
// cards as they were; with no popover it closes the focused card, and the
// window stays.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/query/HistoryPanel.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/window/AddCardMenu.h"
#include "TolvanUI/views/workspace/CardRail.h"
#include "TolvanUI/views/workspace/CardTitle.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/BoxConnections.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// What a person sees of the window: whether it shows, and the titles of the
// cards it shows, in order.
struct CloseKeySeen {
    bool windowShown = false;
    QStringList cards;
    bool operator==(const CloseKeySeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CloseKeySeen& seen) {
    return out << (seen.windowShown ? "shown: " : "gone: ") << seen.cards.join(QStringLiteral(" | ")).toStdString();
}

CloseKeySeen closeKeySeen(ProjectWindow* window) {
    CloseKeySeen seen;
    if (!window) return seen;
    seen.windowShown = window->isVisible();
    for (CardView* view : window->findChildren<CardView*>())
        if (view->isVisible() && view->titleView()) seen.cards << view->titleView()->shownText();
    seen.cards.sort();
    return seen;
}

TEST(CloseKeyEndToEnd, CtrlWClosesThePopoverNotTheWindowAndThenTheFocusedCard) {
    tolvan::testing::TempDir dir;
    const auto database = dir.path() / "shop.sqlite";
    tolvan::testing::execSQLite(database,
                                "create table items(id integer primary key, name text);"
                                "insert into items(name) values ('pen'), ('ink');");
    ShellWindow run(dir.path() / "data");
    QPointer<ProjectWindow> window = run.window;
    auto closeWindow = qScopeGuard([&] { delete window.data(); });
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    bool saved = false;
    auto saving = [](AppModel& m, SaveConnection connection, bool& done) -> QCoro::Task<> {
        co_await m.connectionSchemas().saveConnection(connection, true, std::nullopt);
        done = true;
    }(model, tolvan::testing::sqliteConnection("shop", database), saved);
    ASSERT_TRUE(eventually([&] { return saved && !model.projectList().allConnections().empty(); }));

    const auto note = model.openers().openNoteCard("kept");
    const auto query = model.openers().openQueryCard("shop", "select name from items");
    window->resize(1600, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    run.shell.windows().focusWindowChanged(window->windowHandle());
    QueryCardView* queryView = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QueryCardView* view : window->findChildren<QueryCardView*>())
            if (view->isVisible()) queryView = view;
        return queryView && closeKeySeen(window).cards.size() == 2;
    }));
    model.workspace().setActive(query->id());
    const CloseKeySeen before = closeKeySeen(window);

    struct Popover {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> shown;
    };
    const auto historyShown = [&]() -> QWidget* {
        if (!window) return nullptr;
        for (HistoryPanel* panel : window->findChildren<HistoryPanel*>())
            if (panel->isVisible()) return panel;
        return nullptr;
    };
    // Guarded: a key that closed the window took them with it.
    QPointer<AddCardMenu> addCard = window->findChild<AddCardMenu*>();
    QPointer<CardRail> rail = window->findChild<CardRail*>();
    ASSERT_NE(addCard, nullptr);
    ASSERT_NE(rail, nullptr);
    ASSERT_TRUE(eventually([&] { return rail->row(note->id()) && rail->row(note->id())->isVisible(); }));
    const auto railMenu = [&]() -> QWidget* {
        if (!rail) return nullptr;
        for (QMenu* menu : rail->findChildren<QMenu*>())
            if (menu->isVisible()) return menu;
        return nullptr;
    };
    const Popover popovers[] = {
        {"the SQL history", [&] { QTest::mouseClick(queryView->historyButton(), Qt::LeftButton); }, historyShown},
        {"the add-card menu", [&] { QTest::mouseClick(addCard, Qt::LeftButton); },
         [&]() -> QWidget* { return addCard && addCard->menu()->isVisible() ? addCard->menu() : nullptr; }},
        {"the rail's menu of a card",
         [&] {
             // Through the window, which makes a right click a menu request.
             QWidget* row = rail->row(note->id());
             QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, row->mapTo(window, row->rect().center()));
         },
         railMenu},
    };
    for (const Popover& popover : popovers) {
        SCOPED_TRACE(popover.name);
        popover.open();
        ASSERT_TRUE(eventually([&] { return popover.shown() != nullptr; }, 5'000));
        ASSERT_EQ(QApplication::activePopupWidget(), popover.shown());
        QTest::keyClick(window->windowHandle(), Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(eventually([&] { return popover.shown() == nullptr; }, 5'000));
        QCoreApplication::processEvents();
        ASSERT_TRUE(window) << "the key closed the window";
        EXPECT_EQ(closeKeySeen(window), before);
        EXPECT_EQ(model.workspace().cards().size(), 2u);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (::testing::Test::HasFatalFailure()) return;
    }

    // With no popover the key closes the focused card, and the window stays.
    model.workspace().setActive(query->id());
    run.shell.windows().focusWindowChanged(window->windowHandle());
    QTest::keyClick(window->windowHandle(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return model.workspace().cards().size() == 1; }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(window);
    EXPECT_EQ(closeKeySeen(window), (CloseKeySeen{true, {QStringLiteral("kept")}}));
    EXPECT_EQ(model.workspace().cards().front()->id(), note->id());
}

}  // namespace
}  // namespace tolvan::ui
