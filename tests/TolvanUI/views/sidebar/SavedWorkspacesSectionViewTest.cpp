/*
 * Drives the saved workspaces section with synthetic mouse, key and menu events and checks the
 * result both in the widget and in the fake box behind it. Each test builds its own
 * SavedSectionScreen, which seeds the box, opens the models, refreshes the list and shows the
 * view, in that order. Input goes in through the view, settle() lets queued work run, and the
 * assertions then read the view, its section model or the box. Skipping settle() after an action
 * that queues work would read the state from before it.
 */
#include "TolvanUI/views/sidebar/SavedWorkspacesSectionView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/sidebar/SidebarHeader.h"
#include "tests/TolvanUI/support/SidebarParts.h"

namespace tolvan::ui::testing {
namespace {

struct SavedSectionScreen {
    SavedSectionScreen() {
        h.seedShop();
        // The random id lives only inside old, which is moved away below, so the id is taken from
        // what put() returns.
        Investigation old = Investigation::make(Uuid::random(), "Old", Timestamp::fromMillis(h.box->clockMillis));
        old.project = "shop";
        oldId = h.box->put(std::move(old)).id;
        h.box->put(h.box->at(h.work));
        model = std::make_unique<SidebarParts>(h);
        model->open();
        h.run(model->workspace().workspaceList().refresh());
        view = std::make_unique<SavedWorkspacesSectionView>(model->areas());
        view->resize(260, 120);
        view->show();
        settle();
    }
    void settle() {
        // One pass is not enough, because an event can queue box work whose answer queues another
        // event. Twenty passes of 2 ms move the harness clock on by 40 ms in all, without waiting
        // in real time.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            h.clock.advance(std::chrono::milliseconds(2));
            h.drain();
        }
    }
    int rowOf(const Uuid& id) const {
        // Indexes here are the ones rowRect() takes, so a result can be passed straight on; -1
        // means the id is not listed.
        const auto rows = view->section().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id) return int(i);
        return -1;
    }
    QAction* menuItem(int row, const QString& title) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, view->rowRect(row).center(),
                                view->mapToGlobal(view->rowRect(row).center()));
        // sendEvent() delivers before it returns, so the menu can be read at once. The event
        // carries the row's centre twice, in the view's coordinates and in global ones.
        QApplication::sendEvent(view.get(), &event);
        if (!view->openMenu()) return nullptr;
        // Anything after a tab in an action's text is its shortcut column, so only the part before
        // it is compared. Null means either that no menu opened or that the menu has no such item;
        // tests use the second to show that an item is left out.
        for (QAction* action : view->openMenu()->actions())
            if (action->text().section(u'\t', 0, 0) == title) return action;
        return nullptr;
    }

    // Order matters: members are destroyed from the last up, so the view goes before the models it
    // was built from, and those before the harness they refer to.
    BoxHarness h;
    Uuid oldId;
    std::unique_ptr<SidebarParts> model;
    std::unique_ptr<SavedWorkspacesSectionView> view;
};

TEST(SavedWorkspacesSectionView, PaintsItsRowsAndAClickOpensOne) {
    SavedSectionScreen s;
    EXPECT_FALSE(s.view->grab().isNull());
    // Three row heights are the heading and the two workspaces. Folded, further down, the same sum
    // has one row height left, the heading's.
    EXPECT_EQ(s.view->sizeHint().height(),
              SavedWorkspacesSectionView::kTop + 3 * SavedWorkspacesSectionView::kRowHeight + 4);
    QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.view->rowRect(s.rowOf(s.oldId)).center());
    s.settle();
    EXPECT_EQ(s.model->workspace().sync().target(), std::optional(s.oldId));

    // The heading is the sidebar's shared fold header; a click in the empty
    // space after its title folds the section too.
    SidebarHeader* header = s.view->header();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->geometry(), s.view->headerRect());
    EXPECT_EQ(header->button()->accessibleName(), "Fold Workspaces");
    EXPECT_TRUE(header->isAncestorOf(s.view->addButton()));
    // Six pixels in from the button's right edge, halfway down: past the title but still on the
    // button.
    const QPoint empty(header->button()->width() - 6, header->button()->height() / 2);
    QTest::mouseClick(header->button(), Qt::LeftButton, {}, empty);
    s.settle();
    EXPECT_TRUE(s.view->section().folded());
    EXPECT_EQ(header->button()->accessibleName(), "Unfold Workspaces");
    EXPECT_FALSE(header->detailLabel()->isHidden());
    EXPECT_EQ(header->detailLabel()->text(), s.view->section().detail());
    EXPECT_EQ(s.view->sizeHint().height(),
              SavedWorkspacesSectionView::kTop + SavedWorkspacesSectionView::kRowHeight + 4);
    EXPECT_FALSE(s.view->grab().isNull());
}

TEST(SavedWorkspacesSectionView, RenameOpensAFocusedFieldThatReturnCommitsAndEscapeDrops) {
    SavedSectionScreen s;
    QAction* rename = s.menuItem(s.rowOf(s.oldId), QStringLiteral("Rename\u2026"));
    ASSERT_NE(rename, nullptr);
    rename->trigger();
    s.settle();
    ASSERT_TRUE(s.view->nameField()->isVisible());
    EXPECT_EQ(s.view->nameField()->text(), QStringLiteral("Old"));
    // With the old title selected, typing replaces it; otherwise the new text would join "Old".
    s.view->nameField()->selectAll();
    QTest::keyClicks(s.view->nameField(), QStringLiteral("  Totals "));
    QTest::keyClick(s.view->nameField(), Qt::Key_Return);
    s.settle();
    EXPECT_FALSE(s.view->nameField()->isVisible());
    // The spaces typed around the name are gone: "  Totals " is stored as "Totals".
    EXPECT_EQ(s.h.box->at(s.oldId).title, "Totals");

    s.menuItem(s.rowOf(s.oldId), QStringLiteral("Rename\u2026"))->trigger();
    s.settle();
    ASSERT_TRUE(s.view->nameField()->isVisible());
    QTest::keyClicks(s.view->nameField(), QStringLiteral("x"));
    QTest::keyClick(s.view->nameField(), Qt::Key_Escape);
    s.settle();
    EXPECT_FALSE(s.view->nameField()->isVisible());
    // Escape has to end the renaming in the list model too, not just hide the field. The box still
    // holds the title from the first round, so the typed "x" went nowhere.
    EXPECT_EQ(s.model->workspace().workspaceList().naming(), std::nullopt);
    EXPECT_EQ(s.h.box->at(s.oldId).title, "Totals");
}

TEST(SavedWorkspacesSectionView, DeleteAsksAndTheDestructiveButtonDeletes) {
    SavedSectionScreen s;
    QAction* remove = s.menuItem(s.rowOf(s.oldId), QStringLiteral("Delete\u2026"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    s.settle();
    ASSERT_NE(s.view->deleteAlert(), nullptr);
    EXPECT_EQ(s.view->deleteAlert()->text(), QStringLiteral("Delete Old?"));
    QPushButton* button = nullptr;
    // Found by its text, since the order of a message box's buttons depends on the platform.
    for (QAbstractButton* b : s.view->deleteAlert()->buttons())
        if (b->text() == QStringLiteral("Delete")) button = qobject_cast<QPushButton*>(b);
    ASSERT_NE(button, nullptr);
    button->click();
    s.settle();
    EXPECT_FALSE(s.h.box->workspaces.contains(s.oldId));
    // The pending question must be cleared along with the workspace, or the section would still be
    // asking about an id that is gone.
    EXPECT_FALSE(s.view->section().deleting().has_value());
}

TEST(SavedWorkspacesSectionView, TheNoteSheetWritesTheOpenWorkspacesNoteAsItIsTyped) {
    SavedSectionScreen s;
    // Old is listed but not open, so its menu has no note item; the open workspace's menu has one.
    EXPECT_EQ(s.menuItem(s.rowOf(s.oldId), QStringLiteral("Note\u2026")), nullptr);
    QAction* note = s.menuItem(s.rowOf(s.h.work), QStringLiteral("Note\u2026"));
    ASSERT_NE(note, nullptr);
    note->trigger();
    s.settle();
    ASSERT_NE(s.view->noteSheet(), nullptr);
    QTest::keyClicks(s.view->noteSheet()->field(), QStringLiteral("Why"));
    // No settle() comes before this check: each key press has to reach the workspace's note
    // directly, without a commit step.
    EXPECT_EQ(s.model->workspace().workspace().note(), QStringLiteral("Why"));
}

}  // namespace
}  // namespace tolvan::ui::testing
