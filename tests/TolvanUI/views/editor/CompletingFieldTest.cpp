/*
 * Types into a filter field with real key events and checks how its completion list shares the
 * keyboard with the text. While the list is open, Return and Tab accept the highlighted entry;
 * once Escape has closed it, Return submits the filter. The rig feeds the field from the real SQL
 * completion over a small table, so accepting a column opens the list again with what may follow
 * it.
 */
#include "TolvanUI/views/editor/CompletingField.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan::ui {
namespace {

// Both column names begin with "sta", so typing that much leaves a choice and the tests have to
// look up where status stands.
DBTable completingOrders() {
    DBTable t;
    t.schema = "public";
    t.name = "orders";
    t.columns = {{"status", "text", true, std::nullopt, 1}, {"state_id", "int4", true, std::nullopt, 2}};
    return t;
}

struct CompletingRig {
    CompletingField field;
    int asked = 0;
    CompletingRig() {
        field.setComplete([this](const QString& text, int caret) {
            ++asked;
            // A view onto the QString's own UTF-16 units without a copy, valid only while text
            // lives. The caret counts the same units, so it needs no conversion.
            const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
            return SQLCompletion::completeFilter(units, std::size_t(caret), completingOrders(), {},
                                                 SQLDialect::Family::Postgres);
        });
        // Only status is registered for colouring; state_id is completed but has no entry here.
        field.setIdentifiers({{QStringLiteral("status"), FieldTokenKind::Attribute}}, SQLDialect::postgres);
        field.resize(400, 20);
        field.show();
        field.activateWindow();
        field.setFocus();
    }
};

TEST(CompletingField, TypingListsCompletionsAndReturnAcceptsTheChosenOne) {
    CompletingRig rig;
    QSignalSpy submitted(&rig.field, &CompletingField::submitted);
    QTest::keyClicks(&rig.field, QStringLiteral("sta"));
    EXPECT_GT(rig.asked, 0);
    ASSERT_TRUE(rig.field.popupVisible());
    EXPECT_TRUE(rig.field.entryTexts().contains(QStringLiteral("status")));
    const int at = int(rig.field.entryTexts().indexOf(QStringLiteral("status")));
    // The first entry is highlighted from the start, so an entry at index 2 needs two presses and
    // one at index 0 none.
    for (int i = 0; i < at; ++i) QTest::keyClick(&rig.field, Qt::Key_Down);
    QTest::keyClick(&rig.field, Qt::Key_Return);
    EXPECT_EQ(rig.field.text(), QStringLiteral("status "));
    EXPECT_EQ(submitted.count(), 0);          // the list took the key
    ASSERT_EQ(rig.field.spans().size(), 1u);  // the accepted name is coloured

    // What follows the column is offered; once the list is closed, Return
    // submits the filter.
    EXPECT_TRUE(rig.field.popupVisible());
    // Without this Escape the open list would take the Return and insert another entry instead of
    // submitting.
    QTest::keyClick(&rig.field, Qt::Key_Escape);
    QTest::keyClick(&rig.field, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);
}

TEST(CompletingField, EscapeClosesTheListAndTypingGoesOn) {
    CompletingRig rig;
    QTest::keyClicks(&rig.field, QStringLiteral("sta"));
    ASSERT_TRUE(rig.field.popupVisible());
    QTest::keyClick(&rig.field, Qt::Key_Escape);
    EXPECT_FALSE(rig.field.popupVisible());
    // Closing the list leaves the typed text as it was, with nothing completed.
    EXPECT_EQ(rig.field.text(), QStringLiteral("sta"));
    QSignalSpy submitted(&rig.field, &CompletingField::submitted);
    QTest::keyClick(&rig.field, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);
}

TEST(CompletingField, AnAcceptedColumnGetsASpaceAndOffersWhatFollows) {
    CompletingRig rig;
    // Only the word at the caret, "stat", is completed; the condition before it must survive
    // unchanged.
    QTest::keyClicks(&rig.field, QStringLiteral("state_id = 4 and stat"));
    ASSERT_TRUE(rig.field.popupVisible());
    const int at = int(rig.field.entryTexts().indexOf(QStringLiteral("status")));
    // indexOf() gives -1 for a missing entry, which would skip the loop below and accept whatever
    // came first.
    ASSERT_GE(at, 0);
    for (int i = 0; i < at; ++i) QTest::keyClick(&rig.field, Qt::Key_Down);
    QTest::keyClick(&rig.field, Qt::Key_Tab);
    // A column gets one space and the list offers what may follow it.
    EXPECT_EQ(rig.field.text(), QStringLiteral("state_id = 4 and status "));
    EXPECT_EQ(rig.field.cursorPosition(), rig.field.text().size());
    EXPECT_TRUE(rig.field.popupVisible());
    // A caret moved without an edit leaves it open, and Return inserts the
    // highlighted entry where the list opened; once it is closed, Return submits.
    QSignalSpy submitted(&rig.field, &CompletingField::submitted);
    // value(0) yields an empty string for an empty list instead of reading out of range, and the
    // next line stops the test in that case.
    const QString next = rig.field.entryTexts().value(0);
    ASSERT_FALSE(next.isEmpty());
    QTest::keyClick(&rig.field, Qt::Key_Home);
    EXPECT_TRUE(rig.field.popupVisible());
    QTest::keyClick(&rig.field, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 0);
    // The caret stands at 0 after Home, yet the entry has to land behind "status ". Only the start
    // is compared, since accepting may add text after the entry.
    EXPECT_TRUE(rig.field.text().startsWith(QStringLiteral("state_id = 4 and status ") + next))
        << rig.field.text().toStdString();
    // Makes sure no list is open after the insertion, so the next Return can submit.
    QTest::keyClick(&rig.field, Qt::Key_Escape);
    EXPECT_FALSE(rig.field.popupVisible());
    QTest::keyClick(&rig.field, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);
}

}  // namespace
}  // namespace tolvan::ui
