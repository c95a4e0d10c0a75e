#include "TolvanUI/views/query/SnippetEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/query/HistoryPanel.h"
#include "tests/TolvanUI/views/query/QueryCardViewRig.h"

namespace tolvan::ui::testing {
namespace {

SnippetEditor* shownSnippetEditor() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* sheet = qobject_cast<SnippetEditor*>(w); sheet && sheet->isVisible()) return sheet;
    return nullptr;
}

TEST(SnippetEditor, EscapeCancelsAndNeverDeletes) {
    QueryViewRig rig;
    QPointer<SnippetEditor> sheet =
        new SnippetEditor(rig.context.context(), *rig.h.prefs,
                          SnippetDraft{Snippet{"orders", "Orders", std::nullopt, "select 1"}, false}, rig.view.get());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    rig.h.drain();
    EXPECT_EQ(sheet->shownTitle(), "Edit Snippet");
    ASSERT_TRUE(sheet->deleteButton());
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
    rig.h.client->respondAlways("saveSnippet",
                                [](const tolvan::testing::FakeCall& call) { return call.args[0].get<Snippet>(); });
    rig.h.client->answerAlways("snippets", std::vector<Snippet>{});
    sheet->nameField()->selectAll();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Order by id"));
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    rig.h.drain();
    ASSERT_EQ(rig.h.client->callCount("saveSnippet"), 1u);
    const Snippet saved = rig.h.client->calls("saveSnippet").back().args[0].get<Snippet>();
    EXPECT_EQ(saved.id, "order-by-id");
    EXPECT_EQ(saved.connection, std::optional<std::string>("pg"));
    QApplication::processEvents();
    EXPECT_FALSE(shownSnippetEditor());
}

}  // namespace
}  // namespace tolvan::ui::testing
