/*
 * Checks the ruler beside a code editor: which number it gives for a height, which line it
 * highlights, how wide it is, what a click on a run mark does and where the statement bar lies.
 * The tests change the text or caret through the editor, paint the ruler where its painted state
 * is read, and then ask the ruler what it shows. Heights come from the editor's caret rectangle,
 * so numbers and lines are compared at the same place. Lines are numbered from one in the ruler
 * and in the run marks, but blocks from zero.
 */
#include "TolvanUI/views/editor/LineNumberRuler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {
namespace {

// The editor is declared before the pointer because members are initialised in that order, and the
// ruler is taken from the finished editor.
struct RulerFixture {
    CodeEditor editor;
    LineNumberRuler* ruler;
    explicit RulerFixture(const QString& text) : ruler(editor.ruler()) {
        editor.resize(420, 260);
        editor.show();
        editor.activateWindow();
        (void)QTest::qWaitForWindowActive(&editor);
        editor.setCodeText(text);
        editor.setFocus();
    }
    // The highlighted line and the statement bar are read after a paint, so a test calls this once
    // its edits are done.
    void paint() {
        ruler->repaint();
        QApplication::processEvents();
    }
    // The y in the middle of the 0-based block `n`, in ruler coordinates.
    double middleOf(int n) {
        QTextCursor at(editor.document()->findBlockByNumber(n));
        return editor.cursorRect(at).center().y();
    }
};

// Each line ends in a line feed, so the editor counts one line more than asked for: 98 gives 99.
QString linesText(int count) {
    QString text;
    for (int i = 1; i <= count; ++i) text += QStringLiteral("line %1\n").arg(i);
    return text;
}

TEST(LineNumberRuler, NumbersFollowInsertedAndDeletedLines) {
    RulerFixture f(QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(f.ruler->lineAt(f.middleOf(2)), 3);
    f.editor.setCaretOffset(0, false);
    QTest::keyClicks(&f.editor, QStringLiteral("zero"));
    QTest::keyClick(&f.editor, Qt::Key_Return);  // a line above
    f.paint();
    EXPECT_EQ(f.ruler->highlightedLine(), 2);  // the caret's line, after the new one
    EXPECT_EQ(f.ruler->lineAt(f.middleOf(3)), 4);
    QTextCursor all(f.editor.document());
    all.setPosition(0);
    all.setPosition(9, QTextCursor::KeepAnchor);  // "zero\none\n" gone
    f.editor.setTextCursor(all);
    QTest::keyClick(&f.editor, Qt::Key_Delete);
    f.paint();
    EXPECT_EQ(f.ruler->highlightedLine(), 1);
    EXPECT_EQ(f.ruler->lineAt(f.middleOf(1)), 2);
    EXPECT_EQ(f.ruler->lineAt(f.middleOf(1) + 500), std::nullopt);  // below the text

    f.editor.selectAll();  // a selection highlights no number
    f.paint();
    EXPECT_EQ(f.ruler->highlightedLine(), std::nullopt);
}

TEST(LineNumberRuler, ACaretAfterTheFinalLineFeedHighlightsTheExtraLine) {
    RulerFixture f(QStringLiteral("a\nb\n"));
    // Offset 4 is the end of the text, on the empty line after "b".
    f.editor.setCaretOffset(4, false);
    f.paint();
    EXPECT_EQ(f.ruler->highlightedLine(), 3);
}

TEST(LineNumberRuler, WidensForThreeDigitsAndForRunMarks) {
    RulerFixture f(linesText(98));
    const int two = f.ruler->thickness();
    // The width has a lower bound, so short texts do not get a very narrow ruler.
    EXPECT_GE(two, 30);
    f.editor.setCaretOffset(f.editor.text().size(), false);
    QTest::keyClicks(&f.editor, QStringLiteral("x"));
    QTest::keyClick(&f.editor, Qt::Key_Return);  // 99 lines: the count is 100
    EXPECT_GT(f.ruler->thickness(), two);
    const int three = f.ruler->thickness();
    f.editor.setGutterRuns(GutterRuns{});  // even no runs take the run column
    EXPECT_EQ(f.ruler->thickness(), three + 14);
    EXPECT_EQ(f.editor.gutterWidth(), three + 14);
}

TEST(LineNumberRuler, RunMarksRunOnAClickUnlessRunningIsOff) {
    RulerFixture f(QStringLiteral("build:\n\tmake\ntest:\n\tmake test\n"));
    QStringList ran;
    f.editor.setOnRun([&](const QString& command) { ran << command; });
    GutterRuns runs;
    // The key is a line number counted from one: 3 is "test:", which is block 2 for the height
    // worked out below.
    runs.lines[3] = QStringLiteral("make test");
    f.editor.setGutterRuns(runs);
    const int y = static_cast<int>(f.middleOf(2));
    QTest::mouseClick(f.ruler, Qt::LeftButton, {}, QPoint(20, y));  // beside the mark
    QTest::mouseClick(f.ruler, Qt::LeftButton, {}, QPoint(6, static_cast<int>(f.middleOf(0))));
    EXPECT_TRUE(ran.isEmpty());
    QTest::mouseClick(f.ruler, Qt::LeftButton, {}, QPoint(6, y));
    EXPECT_EQ(ran, QStringList{QStringLiteral("make test")});
    QTest::mouseMove(f.ruler, QPoint(6, y));
    EXPECT_EQ(f.ruler->toolTip(), QStringLiteral("Run in a new shell card, in this file's folder:\nmake test"));

    // With a reason set, the mark no longer runs its command and the tool tip gives the reason
    // instead.
    runs.off = QStringLiteral("Shell commands from this computer are off for this project.");
    f.editor.setGutterRuns(runs);
    QTest::mouseClick(f.ruler, Qt::LeftButton, {}, QPoint(6, y));
    EXPECT_EQ(ran.size(), 1);
    QTest::mouseMove(f.ruler, QPoint(7, y));
    EXPECT_EQ(f.ruler->toolTip(), *runs.off);
}

TEST(LineNumberRuler, TheStatementBarNeedsTwoStatements) {
    RulerFixture f(QStringLiteral("select 1;"));
    f.ruler->setMarksStatement(true);
    f.editor.setCaretOffset(3, false);
    f.paint();
    EXPECT_FALSE(f.ruler->statementBar().has_value());

    // Offset 20 is the end of "select a,", inside the second statement, which covers blocks 2 to
    // 4.
    f.editor.setCodeText(QStringLiteral("select 1;\n\nselect a,\n  b\nfrom t;"), 20);
    f.paint();
    ASSERT_TRUE(f.ruler->statementBar().has_value());
    const QRectF bar = *f.ruler->statementBar();
    // Two wide and three from the edge, the bar leaves one pixel free on the text side.
    EXPECT_EQ(bar.x(), f.ruler->thickness() - 3);
    EXPECT_EQ(bar.width(), 2);
    // Half a line height up from the middle of the row gives its top edge. The tolerance of 3
    // allows for rounding and leading.
    EXPECT_NEAR(bar.top(), f.middleOf(2) - f.editor.fontMetrics().height() / 2.0, 3);     // from "select a,"
    EXPECT_NEAR(bar.bottom(), f.middleOf(4) + f.editor.fontMetrics().height() / 2.0, 3);  // to "from t;"
    f.ruler->setMarksStatement(false);
    f.paint();
    EXPECT_FALSE(f.ruler->statementBar().has_value());
}

// Light and dark: an SQL editor with the ruler, the caret's line and the
// statement bar beside the second statement.
TEST(LineNumberRuler, Screenshots) {
    const QString screenshots = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(screenshots);
    RulerFixture f(
        QStringLiteral("-- the week's orders\nselect id, total\nfrom orders\nwhere placed_at > now() - "
                       "interval '7 days';\n\nselect count(*) as n,\n       sum(total) -> 'sum'\nfrom "
                       "orders\nwhere status = 'open'; -- still open\n"));
    f.editor.setLanguage(SyntaxLanguage::Sql);
    f.ruler->setMarksStatement(true);
    // The caret goes into the second statement, so the bar marks that one and not the first.
    f.editor.setCaretOffset(f.editor.text().indexOf(QStringLiteral("sum(")), false);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        QApplication::processEvents();
        EXPECT_EQ(f.editor.painter()->isPlain(), false);
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        f.editor.grab().save(QStringLiteral("%1/editor-sql-%2.png").arg(screenshots, theme));
    }
    // The palette belongs to the whole application, so it is put back for the tests that run
    // later.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui
