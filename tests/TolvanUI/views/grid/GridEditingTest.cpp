/*
 * Edits a grid the way a user does, with double clicks, typed keys, pastes, the cell menu and row
 * shortcuts, and checks what ends up staged in the editor. GridHarness joins the view, its
 * coordinator and the editor, and counts in assignments how often a changed set of edits is handed
 * over. Positions in the view are one higher than data columns, because position 0 is the row
 * number: a double click at position 2 edits column 1. An open field shows up both as grid.field()
 * and as cells().editing(), and both are empty again once editing ends.
 */
#include "TolvanUI/views/grid/GridEditing.h"

#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "TolvanUI/views/grid/GridCoordinator.h"
#include "tests/TolvanUI/views/grid/GridHarness.h"

namespace tolvan::ui {
namespace {

using testing::gridColumn;
using testing::GridHarness;
using testing::gridRows;

// Cells hold their own coordinates as text, such as "r1c1" for row 1, column 1, so a test can tell
// from a value which cell it reached.
GridData threeColumns(int rows = 5) {
    return GridData({gridColumn("id", "int4"), gridColumn("name"), gridColumn("note")}, gridRows(rows, 3), {});
}

CellEdit text(const std::string& t) { return CellEdit::value(t); }

TEST(GridEditing, TypingIntoACellAndEnterStagesItInTheEditor) {
    GridHarness grid(threeColumns());
    grid.doubleClick(1, 2);
    ASSERT_NE(grid.field(), nullptr);
    auto* line = qobject_cast<QLineEdit*>(grid.field()->input());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("r1c1"));
    EXPECT_EQ(line->selectedText(), QStringLiteral("r1c1")) << "all of the text is selected";
    // Typing replaces the selected text, so the result is "Ada" and not "r1c1Ada".
    QTest::keyClicks(line, QStringLiteral("Ada"));
    QTest::keyClick(line, Qt::Key_Return);

    EXPECT_EQ(grid.editor.edits().edit(1, 1), text("Ada"));
    EXPECT_EQ(grid.assignments, 1);
    EXPECT_EQ(grid.field(), nullptr);
    EXPECT_FALSE(grid.coordinator().cells().editing());
    // The shown edits came back through the owner.
    EXPECT_EQ(grid.coordinator().edits().edit(1, 1), text("Ada"));
}

TEST(GridEditing, EscapeAndUnchangedTextsStageNothing) {
    // Row 0 holds NULL and row 1 holds "x", so the cases can tell an untouched NULL from an
    // untouched text.
    GridData data({gridColumn("id", "int4"), gridColumn("name")},
                  {{std::string("1"), std::nullopt}, {std::string("2"), std::string("x")}}, {});
    const struct Case {
        const char* name;
        std::int64_t row;
        int position;
        QString typed;  // replaces the selected text; empty types nothing
        Qt::Key end;
        std::optional<CellEdit> staged;
    } cases[] = {
        {"escape discards", 1, 2, QStringLiteral("new"), Qt::Key_Escape, std::nullopt},
        {"enter on an untouched text", 1, 2, QString(), Qt::Key_Return, std::nullopt},
        {"enter with the same text typed again", 1, 2, QStringLiteral("x"), Qt::Key_Return, std::nullopt},
        {"an empty field over NULL keeps NULL", 0, 2, QString(), Qt::Key_Return, std::nullopt},
        {"a text over NULL", 0, 2, QStringLiteral("y"), Qt::Key_Return, text("y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridHarness grid(data);
        grid.doubleClick(c.row, c.position);
        ASSERT_NE(grid.field(), nullptr);
        auto* line = qobject_cast<QLineEdit*>(grid.field()->input());
        if (!c.typed.isEmpty()) QTest::keyClicks(line, c.typed);
        QTest::keyClick(line, c.end);
        EXPECT_EQ(grid.field(), nullptr);
        EXPECT_EQ(grid.editor.edits().edit(c.row, c.position - 1), c.staged);
        // An unchanged text must not even hand over an equal set of edits, so the count stays at
        // 0.
        EXPECT_EQ(grid.assignments, c.staged ? 1 : 0);
    }
}

TEST(GridEditing, AMultiLineValueGetsATextBoxThatCtrlEnterCommits) {
    GridData data({gridColumn("id", "int4"), gridColumn("body")}, {{std::string("1"), std::string("one\ntwo")}}, {});
    GridHarness grid(data);
    grid.doubleClick(0, 2);
    ASSERT_NE(grid.field(), nullptr);
    ASSERT_TRUE(grid.field()->isMultiLine());
    auto* box = qobject_cast<QPlainTextEdit*>(grid.field()->input());
    ASSERT_NE(box, nullptr);
    // Typing has to start after "two"; Return and "three" then give "one\ntwo\nthree".
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_NE(grid.field(), nullptr) << "Enter starts a new line";
    QTest::keyClicks(box, QStringLiteral("three"));
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(grid.field(), nullptr);
    EXPECT_EQ(grid.editor.edits().edit(0, 1), text("one\ntwo\nthree"));
}

// QPlainTextEdit gives its text back with plain line feeds for other line breaks and ordinary
// spaces for no-break spaces. Comparing or staging that text as it is would change values the user
// never touched. An untouched value must therefore stage nothing, and an edited one must keep its
// original characters around the edit: "one\r\ntwo" plus "!" becomes "one\r\ntwo!".
TEST(GridEditing, AMultiLineValueKeepsItsOwnCharactersThroughTheTextBox) {
    const QString nbsp = QString(QChar::Nbsp);
    const struct Case {
        const char* name;
        QString value;
        QString typed;  // at the end; empty types nothing
        std::optional<QString> staged;
    } cases[] = {
        {"CRLF lines, untouched", QStringLiteral("one\r\ntwo"), QString(), std::nullopt},
        {"CRLF lines, edited", QStringLiteral("one\r\ntwo"), QStringLiteral("!"), QStringLiteral("one\r\ntwo!")},
        {"a lone CR, untouched", QStringLiteral("one\rtwo"), QString(), std::nullopt},
        {"a line separator, untouched", QStringLiteral("one") + QChar::LineSeparator + QStringLiteral("two"), QString(),
         std::nullopt},
        {"a no-break space, edited", QStringLiteral("a") + nbsp + QStringLiteral("b\nc"), QStringLiteral("d"),
         QStringLiteral("a") + nbsp + QStringLiteral("b\ncd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridData data({gridColumn("id", "int4"), gridColumn("body")}, {{std::string("1"), c.value.toStdString()}}, {});
        GridHarness grid(data);
        grid.doubleClick(0, 2);
        ASSERT_NE(grid.field(), nullptr);
        ASSERT_TRUE(grid.field()->isMultiLine());
        auto* box = qobject_cast<QPlainTextEdit*>(grid.field()->input());
        box->moveCursor(QTextCursor::End);
        if (!c.typed.isEmpty()) QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(grid.field(), nullptr);
        // The case without an expected text means no staged edit at all, which is not the same as
        // an edit to an empty text.
        const std::optional<CellEdit> expected = c.staged ? std::optional(text(c.staged->toStdString())) : std::nullopt;
        EXPECT_EQ(grid.editor.edits().edit(0, 1), expected);
    }
}

TEST(GridEditing, TabCommitsAndMovesToTheNextCell) {
    GridHarness grid(threeColumns());
    grid.doubleClick(0, 2);
    auto* line = qobject_cast<QLineEdit*>(grid.field()->input());
    QTest::keyClicks(line, QStringLiteral("a"));
    QTest::keyClick(line, Qt::Key_Tab);
    EXPECT_EQ(grid.editor.edits().edit(0, 1), text("a"));
    ASSERT_TRUE(grid.coordinator().cells().editing());
    // Position 3 is column 2, the last one, so the next Tab has nowhere to go in this row.
    EXPECT_EQ(grid.coordinator().cells().editing()->position, 3);
    // Tab in the last column commits and ends.
    QTest::keyClicks(qobject_cast<QLineEdit*>(grid.field()->input()), QStringLiteral("b"));
    QTest::keyClick(grid.field()->input(), Qt::Key_Tab);
    EXPECT_EQ(grid.editor.edits().edit(0, 2), text("b"));
    EXPECT_FALSE(grid.coordinator().cells().editing());
}

TEST(GridEditing, APasteAssignsTheEditsOnce) {
    GridHarness grid(threeColumns());
    // Row 1, position 1 is column 0, so the two by two block lands on rows 1 and 2, columns 0 and
    // 1.
    grid.coordinator().selectCell(1, 1, false);
    grid.coordinator().cells().pasteText(QStringLiteral("a\tb\nc\td\n"));
    EXPECT_EQ(grid.assignments, 1);
    EXPECT_EQ(grid.editor.edits().edit(1, 0), text("a"));
    EXPECT_EQ(grid.editor.edits().edit(1, 1), text("b"));
    EXPECT_EQ(grid.editor.edits().edit(2, 0), text("c"));
    EXPECT_EQ(grid.editor.edits().edit(2, 1), text("d"));
    EXPECT_FALSE(grid.editor.edits().edit(3, 0)) << "the final line break adds nothing";

    // One value fills the whole range, also in one change.
    grid.coordinator().selectCell(0, 1, false);
    // The third argument extends the range from the cell selected before. Rows 0 to 2 and
    // positions 1 to 2 give six cells, which one pasted value fills in a single assignment.
    grid.coordinator().selectCell(2, 2, true);
    grid.coordinator().cells().pasteText(QStringLiteral("NULL"));
    EXPECT_EQ(grid.assignments, 2);
    for (int row = 0; row <= 2; ++row)
        for (int column = 0; column <= 1; ++column) EXPECT_EQ(grid.editor.edits().edit(row, column), CellEdit::null());

    // Through the keyboard, from the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("z"));
    grid.coordinator().selectCell(4, 3, false);
    QTest::keyClick(&grid.table(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.editor.edits().edit(4, 2), text("z"));
}

TEST(GridEditing, RefusalsShowTheNoteAndStageNothing) {
    GridData data({gridColumn("id", "int4"), gridColumn("body")},
                  {{std::string("1"), std::string("cut")}, {std::string("2"), std::string("x")}},
                  {CellRef{0, 1, 9000}});
    GridHarness grid(data);
    grid.doubleClick(0, 2);
    EXPECT_EQ(grid.field(), nullptr);
    EXPECT_EQ(grid.view->noteText(),
              QStringLiteral("That value is longer than the grid holds (4 KB). Change it in SQL."));
    EXPECT_EQ(grid.system.beeps, 1);

    // Pasting is refused for the cut cell just as typing is, so neither way can overwrite it.
    grid.coordinator().selectCell(0, 2, false);
    grid.coordinator().cells().pasteText(QStringLiteral("x"));
    EXPECT_TRUE(grid.editor.edits().isEmpty());

    grid.coordinator().cells().deleteRows({1});
    ASSERT_TRUE(grid.editor.edits().isDeleted(1));
    grid.doubleClick(1, 2);
    EXPECT_EQ(grid.field(), nullptr);
    EXPECT_EQ(grid.view->noteText(), QStringLiteral("The row is marked deleted. Restore it to edit it."));
    // One note per grid: the newer one took the older one's place.
    EXPECT_EQ(grid.view->findChildren<QWidget*>(QStringLiteral("gridNote")).size(), 1);
    ManualClock::drain();
    // Time moves only by hand here. The drains let queued work run before and after the jump, and
    // four seconds later the note is gone.
    grid.clock.advance(std::chrono::seconds(4));
    ManualClock::drain();
    EXPECT_EQ(grid.view->noteText(), QString());
}

TEST(GridEditing, AddingDeletingAndRestoringRows) {
    GridHarness grid(threeColumns(3));
    QTest::keyClick(&grid.table(), Qt::Key_N, Qt::ControlModifier);
    ManualClock::drain();
    ASSERT_EQ(grid.editor.edits().inserted.size(), 1u);
    EXPECT_EQ(grid.table().model()->rowCount(), 4);
    ASSERT_TRUE(grid.coordinator().cells().editing()) << "the new row's first column is edited";
    // The loaded rows are 0 to 2, so the inserted row comes after them as row 3.
    EXPECT_EQ(grid.coordinator().cells().editing()->row, 3);
    EXPECT_EQ(grid.field()->isMultiLine(), false);
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid.field()->input())->placeholderText(), QStringLiteral("DEFAULT"));
    QTest::keyClick(grid.field()->input(), Qt::Key_Return);
    EXPECT_TRUE(grid.editor.edits().inserted[0].empty()) << "an empty field leaves DEFAULT";

    grid.coordinator().selectCell(1, 1, false);
    // The range covers rows 1 to 3: two loaded rows and the new one. Loaded rows are marked
    // deleted and stay in the table, while the new row has nothing to delete in the database and
    // simply goes, so the row count falls from 4 to 3.
    grid.coordinator().selectCell(3, 1, true);
    QTest::keyClick(&grid.table(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(grid.editor.edits().deleted, (std::set<std::int64_t>{1, 2}));
    EXPECT_TRUE(grid.editor.edits().inserted.empty()) << "the new row is dropped";
    EXPECT_EQ(grid.table().model()->rowCount(), 3);
    EXPECT_FALSE(grid.coordinator().cellRange().exists());

    // deleteRows works as a toggle: when the given rows are all marked already, it takes the marks
    // off.
    grid.coordinator().cells().deleteRows({1, 2});
    EXPECT_TRUE(grid.editor.edits().deleted.empty()) << "all marked: restored";
}

// A cell's menu makes that cell the focus: after Set NULL the arrows move
// from it and Return edits, where the menu left only its row selected and
// Return opened the row's detail instead of taking the typed text.
TEST(GridEditing, AfterSetNullFromTheCellMenuTheKeysGoOnFromThatCell) {
    const struct Case {
        const char* name;
        std::function<void(GridHarness&)> before;
    } cases[] = {
        {"nothing selected", [](GridHarness&) {}},
        {"its row selected by its number", [](GridHarness& g) { g.click(2, 0); }},
        {"another cell of its row the focus", [](GridHarness& g) { g.click(2, 1); }},
        {"a cell of another row the focus", [](GridHarness& g) { g.click(0, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridHarness grid(threeColumns());
        // Counts how often the row detail opens, which would mean that Return did not reach the
        // cell.
        int opened = 0;
        GridView::Actions actions;
        actions.onOpenRow = [&opened](std::int64_t) { ++opened; };
        grid.view->setActions(std::move(actions));
        c.before(grid);
        // A secondary click as X11 delivers it: the press, the menu it asks
        // for, then the release.
        const QPoint at = grid.cellCenter(2, 2);
        QTest::mousePress(grid.viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &menuEvent);
        QTest::mouseRelease(grid.viewport(), Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        QMenu* menu = nullptr;
        // The view may own other menus, so the visible one is taken as the one just opened.
        for (QMenu* shown : grid.view->findChildren<QMenu*>())
            if (shown->isVisible()) menu = shown;
        ASSERT_NE(menu, nullptr);
        QAction* setNull = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Set NULL")) setNull = action;
        ASSERT_NE(setNull, nullptr);
        setNull->trigger();
        menu->close();
        QApplication::processEvents();
        EXPECT_EQ(grid.editor.edits().edit(2, 1), CellEdit::null());
        EXPECT_EQ(grid.editor.changeCount(), 1);
        // The secondary click also moves the selection, so row 2 is selected even when the focus
        // was in row 0.
        EXPECT_EQ(grid.coordinator().selectedRows(), (std::vector<std::int64_t>{2}));

        grid.table().setFocus();
        QTest::keyClick(&grid.table(), Qt::Key_Down);
        QTest::keyClick(&grid.table(), Qt::Key_Return);
        ASSERT_NE(grid.field(), nullptr);
        auto* line = qobject_cast<QLineEdit*>(grid.field()->input());
        ASSERT_NE(line, nullptr);
        // Down from row 2, position 2 must reach row 3 in the same column, and the text "r3c1"
        // confirms both.
        EXPECT_EQ(line->text(), QStringLiteral("r3c1"));
        QTest::keyClicks(line, QStringLiteral("Ada"));
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(grid.editor.edits().edit(3, 1), text("Ada"));
        EXPECT_EQ(grid.editor.edits().edit(2, 1), CellEdit::null());
        EXPECT_EQ(opened, 0);
    }
}

TEST(GridEditing, AReadOnlyGridEditsNothing) {
    // The second argument turns editing off.
    GridHarness grid(threeColumns(), false);
    grid.doubleClick(0, 2);
    EXPECT_EQ(grid.field(), nullptr);
    grid.coordinator().selectCell(0, 1, false);
    grid.coordinator().cells().pasteText(QStringLiteral("x"));
    QTest::keyClick(&grid.table(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(grid.editor.edits().isEmpty());
    // A read-only grid stays silent, unlike the refused double click on a cut value, which beeps.
    EXPECT_EQ(grid.system.beeps, 0);
}

TEST(GridEditing, CopiesTheCellRangeOrTheSelectedRows) {
    // Copying must work without editing, so the grid is read-only here.
    GridHarness grid(threeColumns(3), false);
    grid.coordinator().selectCell(0, 2, false);
    grid.coordinator().selectCell(1, 3, true);
    QTest::keyClick(&grid.table(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(grid.system.copied.size(), 1u);
    // Positions 2 to 3 are columns 1 to 2. A cell range is copied without column names, with tabs
    // between cells and line breaks between rows.
    EXPECT_EQ(grid.system.copied.back(), QStringLiteral("r0c1\tr0c2\nr1c1\tr1c2"));

    // Clearing the range leaves rows 0 and 1 selected, so copy falls back to whole rows and puts
    // the column names on top.
    grid.coordinator().clearCellRange();
    grid.coordinator().cells().copy();
    ASSERT_EQ(grid.system.copied.size(), 2u);
    EXPECT_EQ(grid.system.copied.back(), QStringLiteral("id\tname\tnote\nr0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2"));
}

}  // namespace
}  // namespace tolvan::ui
