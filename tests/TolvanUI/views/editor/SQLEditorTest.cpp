/*
 * Types, clicks and moves the caret in a shown SQLEditor, then checks what the completion list
 * offers, when it opens or closes, and what text is left behind. SQLEditorRig gives a test its own
 * window and sends keys to the text view, so they reach the list through the editor's own
 * handling. The schema from sqlEditorShop decides which table names can be offered. Signal spies
 * tell the user's edits from changes made by the program, such as setText or a new palette. The
 * palette belongs to the whole application, so the tests that change it end on the light one.
 */
#include "TolvanUI/views/editor/SQLEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/LineNumberRuler.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {
namespace {

// Builds three tables by copying orders, so the copies keep its public schema. The prefix ord then
// matches orders and order_items but not customers, which gives a test both a hit and a miss. The
// customers table keeps the columns of orders.
std::shared_ptr<const DBSchema> sqlEditorShop() {
    auto schema = std::make_shared<DBSchema>();
    DBTable orders;
    orders.schema = "public";
    orders.name = "orders";
    orders.columns = {{"id", "int8", false, std::nullopt, 1}, {"status", "text", true, std::nullopt, 2}};
    DBTable items = orders;
    items.name = "order_items";
    items.columns = {{"order_id", "int8", false, std::nullopt, 1}, {"sku", "text", false, std::nullopt, 2}};
    DBTable people = orders;
    people.name = "customers";
    schema->tables = {orders, items, people};
    return schema;
}

// A shown, focused editor in an active window, with the shop's schema.
struct SQLEditorRig {
    SQLEditor editor;
    // With withSchema false the editor gets neither schema nor identifiers, the state in which
    // typing opens no list.
    explicit SQLEditorRig(bool withSchema = true) {
        editor.setEditorFont({QString(), 13});
        if (withSchema) {
            const auto schema = sqlEditorShop();
            editor.setSchema(schema);
            editor.setIdentifiers(std::make_shared<SQLEditor::IdentifierKinds>(schema->identifierKinds()));
        }
        editor.resize(640, 260);
        editor.show();
        editor.activateWindow();
        (void)QTest::qWaitForWindowActive(&editor);
        // Focus is set after the wait for the window. The wait's result is dropped, so a platform
        // that does not activate the window does not fail the test at this point.
        editor.setFocus();
    }
    EditorTextView* view() const { return editor.textView(); }
    CompletionPopup* popup() const { return editor.popup(); }
    // Keys go to the text view even while the list is open, so Tab, Return and the arrows also
    // test how the editor passes them on.
    void type(const QString& keys) { QTest::keyClicks(view(), keys); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(view(), key, modifiers); }
};

TEST(SQLEditor, TypingAKeywordOffersItAndTabInsertsIt) {
    SQLEditorRig rig;
    rig.type(QStringLiteral("sel"));
    ASSERT_TRUE(rig.popup()->isOpen());
    // SELECT, in the case the word was typed in.
    EXPECT_EQ(rig.popup()->entryTexts().value(0), QStringLiteral("select"));
    EXPECT_EQ(rig.popup()->partial(), QStringLiteral("sel"));
    rig.key(Qt::Key_Tab);
    EXPECT_FALSE(rig.popup()->isOpen());
    // The accepted entry replaces the partial word and is not added to it: the three letters of
    // sel become the six of select, and the caret ends at 6.
    EXPECT_EQ(rig.editor.text(), QStringLiteral("select"));
    EXPECT_EQ(rig.view()->caretOffset(), 6);
}

TEST(SQLEditor, ATablePrefixOffersTheSchemasTables) {
    SQLEditorRig rig;
    rig.type(QStringLiteral("select * from ord"));
    ASSERT_TRUE(rig.popup()->isOpen());
    const QStringList entries = rig.popup()->entryTexts();
    EXPECT_TRUE(entries.contains(QStringLiteral("orders"))) << entries.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("order_items")));
    EXPECT_FALSE(entries.contains(QStringLiteral("customers")));
    // Down, then Return, inserts the second row.
    const QString second = entries.value(1);
    // The second entry's text is read before these keys, because Return closes the list. Which of
    // the two tables comes second is left open.
    rig.key(Qt::Key_Down);
    EXPECT_EQ(rig.popup()->selectedRow(), 1);
    rig.key(Qt::Key_Return);
    EXPECT_EQ(rig.editor.text(), QStringLiteral("select * from ") + second);
}

TEST(SQLEditor, MovingTheCaretLeavesTheListOpenAndReturnInsertsOverTheTypedWord) {
    struct Case {
        const char* name;
        std::function<void(SQLEditorRig&)> move;
    };
    const Case cases[] = {
        {"left arrow", [](SQLEditorRig& r) { r.key(Qt::Key_Left); }},
        {"right arrow at the end", [](SQLEditorRig& r) { r.key(Qt::Key_Right); }},
        {"a click into the text",
         [](SQLEditorRig& r) {
             // Position 2 lies inside select, well away from ord at 14 to 17. cursorRect answers
             // in viewport coordinates, so the click is sent to the viewport.
             QTextCursor at(r.view()->document());
             at.setPosition(2);
             QTest::mouseClick(r.view()->viewport(), Qt::LeftButton, {}, r.view()->cursorRect(at).center());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLEditorRig rig;
        rig.type(QStringLiteral("select * from ord"));
        ASSERT_TRUE(rig.popup()->isOpen());
        const QString first = rig.popup()->entryTexts().value(0);
        const QPoint placed = rig.popup()->pos();
        c.move(rig);
        EXPECT_TRUE(rig.popup()->isOpen());
        EXPECT_EQ(rig.popup()->pos(), placed);
        rig.key(Qt::Key_Return);
        EXPECT_FALSE(rig.popup()->isOpen());
        // The word being completed still starts at 14, wherever the caret went. Inserting at the
        // caret would, after the click, have split select in two.
        EXPECT_EQ(rig.editor.text(), QStringLiteral("select * from ") + first);
    }
}

TEST(SQLEditor, EscapeClosesAndTheNextLetterOpensAgain) {
    SQLEditorRig rig;
    rig.type(QStringLiteral("sel"));
    ASSERT_TRUE(rig.popup()->isOpen());
    rig.key(Qt::Key_Escape);
    EXPECT_FALSE(rig.popup()->isOpen());
    EXPECT_EQ(rig.editor.text(), QStringLiteral("sel"));
    // Escape closed the list for the text as it stood, not for the whole word: growing it to sele
    // opens the list again.
    rig.type(QStringLiteral("e"));
    EXPECT_TRUE(rig.popup()->isOpen());
    rig.type(QStringLiteral("("));  // not a word character
    EXPECT_FALSE(rig.popup()->isOpen());
}

TEST(SQLEditor, WithoutASchemaTypingNeverOpensTheList) {
    SQLEditorRig rig(false);
    rig.type(QStringLiteral("sel"));
    EXPECT_FALSE(rig.popup()->isOpen());
    // With no list open to take it, Return is an ordinary newline.
    rig.key(Qt::Key_Return);
    EXPECT_EQ(rig.editor.text(), QStringLiteral("sel\n"));
}

TEST(SQLEditor, AClickOnARowInsertsThatRow) {
    SQLEditorRig rig;
    rig.type(QStringLiteral("select * from ord"));
    ASSERT_TRUE(rig.popup()->isOpen());
    // Row 1 must exist, or its index would be invalid and the click below would have no rectangle
    // to aim at.
    ASSERT_GE(rig.popup()->entries().size(), 2u);
    const QString second = rig.popup()->entryTexts().value(1);
    QListView* list = rig.popup()->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_FALSE(rig.popup()->isOpen());
    EXPECT_EQ(rig.editor.text(), QStringLiteral("select * from ") + second);
}

TEST(SQLEditor, TheOpenListClaimsItsKeysOverShortcuts) {
    SQLEditorRig rig;
    const auto claimed = [&](Qt::Key key) {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. A widget that accepts
        // it gets the key as a normal press instead.
        QKeyEvent press(QEvent::ShortcutOverride, key, Qt::NoModifier);
        // Events start out accepted, so the flag is cleared first; otherwise an event that nobody
        // handled would read as claimed.
        press.ignore();
        QApplication::sendEvent(rig.view(), &press);
        return press.isAccepted();
    };
    EXPECT_FALSE(claimed(Qt::Key_Escape));
    rig.type(QStringLiteral("sel"));
    ASSERT_TRUE(rig.popup()->isOpen());
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(int(key));
        EXPECT_TRUE(claimed(key));
    }
    // A key the list has no use for stays free for shortcuts even while the list is open.
    EXPECT_FALSE(claimed(Qt::Key_F5));
}

TEST(SQLEditor, TheRunKeyAsksTheCardAndTypesNothing) {
    SQLEditorRig rig;
    QSignalSpy run(&rig.editor, &SQLEditor::runRequested);
    rig.type(QStringLiteral("sel"));
    ASSERT_TRUE(rig.popup()->isOpen());
    // The list is open here, so this also shows that Return with the modifier does not accept the
    // entry; the text would otherwise have become select.
    rig.key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(run.count(), 1);
    EXPECT_FALSE(rig.popup()->isOpen());
    EXPECT_EQ(rig.editor.text(), QStringLiteral("sel"));
    EXPECT_EQ(SQLEditor::runKeyText(), QStringLiteral("Ctrl+Enter"));
}

TEST(SQLEditor, ASelectRequestIsCarriedOutOncePerId) {
    SQLEditorRig rig;
    rig.editor.setText(QString(100, QLatin1Char('x')));
    // Marks id 1 as already handled, so the next request with that id selects nothing.
    rig.editor.skipSelect(1);
    rig.editor.select({1, 3, 4});  // there when the editor was made
    EXPECT_FALSE(rig.view()->textCursor().hasSelection());
    // A request holds an id, a start and a length: 3 and 4 select from 3 up to 7.
    rig.editor.select({2, 3, 4});
    EXPECT_EQ(rig.view()->textCursor().selectionStart(), 3);
    EXPECT_EQ(rig.view()->textCursor().selectionEnd(), 7);
    rig.editor.select({2, 10, 4});  // the same id again
    EXPECT_EQ(rig.view()->textCursor().selectionStart(), 3);
    // Both ends are clamped to the 100 units of text, which leaves an empty selection at the end.
    rig.editor.select({3, 500, 9});  // clamped to the text
    EXPECT_EQ(rig.view()->textCursor().selectionStart(), 100);
    EXPECT_EQ(rig.view()->textCursor().selectionEnd(), 100);
}

TEST(SQLEditor, TheModelsTextReplacesTheEditorsAndEditsAreReported) {
    SQLEditorRig rig;
    QSignalSpy edited(&rig.editor, &SQLEditor::textEdited);
    rig.editor.setText(QStringLiteral("select 1;\nselect 2;"));
    EXPECT_EQ(edited.count(), 0);  // the model's own text is no edit
    EXPECT_FALSE(rig.popup()->isOpen());
    rig.editor.setMarksStatement(true);
    EXPECT_TRUE(rig.view()->ruler()->marksStatement());
    rig.type(QStringLiteral("x"));
    ASSERT_EQ(edited.count(), 1);
    // The signal carries the full text after the edit, not just the typed letter.
    EXPECT_EQ(edited.at(0).at(0).toString(), rig.editor.text());
}

// A look chosen while the editor holds text repaints its colours; it is no
// edit, so nothing is reported and the closed list stays closed.
TEST(SQLEditor, ANewLookIsNoEditAndOpensNoList) {
    // Starting from light makes the first step of the loop, to dark, a real change of palette.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    SQLEditorRig rig;
    rig.type(QStringLiteral("select * from orders"));
    ASSERT_TRUE(rig.popup()->isOpen());
    rig.key(Qt::Key_Escape);
    ASSERT_FALSE(rig.popup()->isOpen());
    // The spy is made after the typing, so its count starts at zero for the palette changes.
    QSignalSpy edited(&rig.editor, &SQLEditor::textEdited);
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        SCOPED_TRACE(look == Appearance::Dark ? "to dark" : "back to light");
        QApplication::setPalette(ThemeController::palette(look));
        QApplication::processEvents();
        EXPECT_EQ(edited.count(), 0);
        EXPECT_FALSE(rig.popup()->isOpen());
        EXPECT_EQ(rig.editor.text(), QStringLiteral("select * from orders"));
    }
    // A real edit after the repaints is still reported.
    rig.type(QStringLiteral(" "));
    EXPECT_EQ(edited.count(), 1);
}

// Light and dark: the editor with the list open under a table prefix.
TEST(SQLEditor, Screenshots) {
    const QString screenshots = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(screenshots);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        SQLEditorRig rig;
        rig.editor.setMarksStatement(true);
        rig.editor.setText(
            QStringLiteral("-- open orders\nselect id, status\nfrom orders\nwhere status = 'open';\n\n"));
        // The caret goes to the empty last line, so the new statement is typed after the finished
        // one and not into it.
        rig.view()->setCaretOffset(rig.editor.text().size(), false);
        rig.type(QStringLiteral("select * from o"));
        ASSERT_TRUE(rig.popup()->isOpen());
        QApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The list is a window of its own: drawn onto the editor's picture
        // where it stands.
        QPixmap shot(rig.editor.size().grownBy({0, 0, 0, 160}));
        // A new pixmap's content is undefined, so it is cleared first. It is 160 pixels taller
        // than the editor to leave room for a list that hangs below the edge.
        shot.fill(Qt::transparent);
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, rig.editor.grab());
        // The list's position is in screen coordinates, since it is a window of its own; the
        // picture needs it relative to the editor.
        const QPoint at = rig.editor.mapFromGlobal(rig.popup()->pos());
        painter.drawPixmap(at, rig.popup()->grab());
        painter.end();
        shot.save(QStringLiteral("%1/sql-editor-completion-%2.png").arg(screenshots, theme));
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui
