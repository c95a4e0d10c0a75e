/*
 * Opens the snippet sheet in three ways, directly, by pinning a history run and from a card's
 * Snippets menu, and works it with keys and clicks. The scripted client records what the sheet
 * sends, so the tests can tell a cancel from a save. Replies must be scripted before the click or
 * key that asks for them, and events processed before the sheet is looked for or expected to be
 * gone.
 */
#include "TolvanUI/views/query/SnippetEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/query/HistoryPanel.h"
#include "tests/TolvanUI/views/query/QueryCardViewRig.h"

namespace tolvan::ui::testing {
namespace {

// Sheets opened through the card are not handed to the test, so they are sought among the
// application's top-level windows. A closed sheet that still exists is passed over, and null means
// none is showing.
SnippetEditor* shownSnippetEditor() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* sheet = qobject_cast<SnippetEditor*>(w); sheet && sheet->isVisible()) return sheet;
    return nullptr;
}

TEST(SnippetEditor, EscapeCancelsAndNeverDeletes) {
    QueryViewRig rig;
    // The sheet deletes itself on closing. QPointer turns null when that happens, so the last
    // check can ask about it without touching freed memory; it accepts a sheet that is deleted or
    // merely hidden.
    QPointer<SnippetEditor> sheet =
        new SnippetEditor(rig.context.context(), *rig.h.prefs,
                          SnippetDraft{Snippet{"orders", "Orders", std::nullopt, "select 1"}, false}, rig.view.get());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    rig.h.drain();
    EXPECT_EQ(sheet->shownTitle(), "Edit Snippet");
    ASSERT_TRUE(sheet->deleteButton());
    // Escape is pressed where the user would be typing, so it has to get from the field to the
    // sheet, and must not set off the Delete button on the way.
    sheet->nameField()->setFocus();
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
    rig.h.drain();
    QApplication::processEvents();
    EXPECT_EQ(rig.h.client->callCount("deleteSnippet"), 0u);
    EXPECT_EQ(rig.h.client->callCount("saveSnippet"), 0u);
    EXPECT_FALSE(sheet && sheet->isVisible());
}

TEST(SnippetEditor, PinningAHistoryRunOpensANewDraftThatSaves) {
    QueryViewRig rig;
    HistoryEntry entry;
    entry.connection = "pg";
    // The blank space around the statement is there to show that the proposed name is trimmed.
    entry.sql = "\n  select * from orders where id = {{id}}\n";
    rig.h.client->answer("history", std::vector<HistoryEntry>{entry});
    QTest::mouseClick(rig.view->historyButton(), Qt::LeftButton);
    rig.h.drain();
    HistoryPanel* panel = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<HistoryPanel*>(w); p && p->isVisible()) panel = p;
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->pinButton()->isVisibleTo(panel));
    QTest::mouseClick(panel->pinButton(), Qt::LeftButton);
    rig.h.drain();
    SnippetEditor* sheet = shownSnippetEditor();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->shownTitle(), "New Snippet");
    EXPECT_FALSE(sheet->deleteButton());
    EXPECT_EQ(sheet->nameField()->text(), "select * from orders where id = {{id}}");
    EXPECT_TRUE(sheet->hint()->text().endsWith(" Asks for id."));
    // Echoes the snippet back as saved.
    rig.h.client->respondAlways("saveSnippet",
                                [](const tolvan::testing::FakeCall& call) { return call.args[0].get<Snippet>(); });
    rig.h.client->answerAlways("snippets", std::vector<Snippet>{});
    // Selects the proposed name so that the typed one replaces it instead of being added to it.
    sheet->nameField()->selectAll();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Order by id"));
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    rig.h.drain();
    ASSERT_EQ(rig.h.client->callCount("saveSnippet"), 1u);
    const Snippet saved = rig.h.client->calls("saveSnippet").back().args[0].get<Snippet>();
    // The id is made from the name typed, not from the one first proposed: "Order by id" becomes
    // "order-by-id". The connection comes from the history entry.
    EXPECT_EQ(saved.id, "order-by-id");
    EXPECT_EQ(saved.connection, std::optional<std::string>("pg"));
    QApplication::processEvents();
    EXPECT_FALSE(shownSnippetEditor());
}

// The Snippets menu of a card: "New from Current SQL…" waits for SQL (a
// snippet of blank text could never be saved), then opens the New Snippet
// sheet named after the statement, whole on screen without a scroll bar.
TEST(SnippetEditor, NewFromCurrentSQLWaitsForSQLAndOpensTheSheetWhole) {
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("  \n\t "));
    rig.h.client->answerAlways("snippets", std::vector<Snippet>{});
    // Opens the menu, picks the entry if asked to and if it is enabled, and returns whether it was
    // enabled while the menu was up.
    const auto fromCurrent = [&](bool choose) {
        bool enabled = false;
        bool found = false;
        // Queued before the click, because the open menu holds up the click until it closes. The
        // timer fires inside the menu's own event loop.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() != QStringLiteral("New from Current SQL\u2026")) continue;
                found = true;
                enabled = action->isEnabled();
                // Keys, as a person picks it: the arrows stop only on what can be chosen.
                if (choose && enabled) menu->setActiveAction(action);
            }
            // The menu has to be closed either way, or the click below would never return. A
            // disabled entry therefore ends in Escape.
            QTest::keyClick(menu, choose && enabled ? Qt::Key_Return : Qt::Key_Escape);
        });
        QTest::mouseClick(rig.view->snippetsButton(), Qt::LeftButton);
        rig.h.drain();
        QApplication::processEvents();
        EXPECT_TRUE(found);
        return enabled;
    };
    EXPECT_FALSE(fromCurrent(true));
    EXPECT_FALSE(shownSnippetEditor());

    rig.typing()->setFocus();
    QTest::keyClicks(rig.typing(), QStringLiteral("select id, total from orders where total > 100"));
    EXPECT_TRUE(fromCurrent(true));
    SnippetEditor* sheet = shownSnippetEditor();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->shownTitle(), "New Snippet");
    // The statement has 46 characters; the name keeps the first 40 and ends in an ellipsis. The
    // pinned statement above, with 38, was kept whole.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("select id, total from orders where total\u2026"));
    auto* form = qobject_cast<QScrollArea*>(sheet->content());
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
    // A hidden bar alone could still leave part of the form out of reach; a maximum of 0 shows
    // there is nothing to scroll.
    EXPECT_EQ(form->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    sheet->reject();
    QApplication::processEvents();
}

}  // namespace
}  // namespace tolvan::ui::testing
