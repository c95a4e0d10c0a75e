// A long text put into an empty view goes into its document in parts; the
// view must meanwhile behave as if all of it were in.
#include "TolvanUI/views/editor/EditorTextView.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "TolvanUI/views/editor/EditorFindBar.h"
#include "TolvanUI/views/editor/LineNumberRuler.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"

namespace tolvan::ui {
namespace {

// Statements of 44 units, one a line: enough for several parts.
constexpr int kFillTestLines = static_cast<int>(3 * EditorTextView::kFillPiece / 44) + 100;

// The number is padded to six places, so each line has the same length: 7 for "select ", 6 for the
// number, 30 for the rest of the statement and 1 for the line feed, 44 in all. The tests work out
// line numbers and offsets from that. The text ends in a line feed, so a document holding it has
// one empty block after the last statement.
QString fillTestText(int lines = kFillTestLines) {
    QString text;
    for (int i = 0; i < lines; ++i) text += QStringLiteral("select %1 from numbers_table_long_name;\n").arg(i, 6);
    return text;
}

// A shown view with the keyboard focus and a ruler, still without text, so the first long text a
// test applies goes in by parts.
struct FillView {
    EditorTextView view;
    FillView() {
        view.setEditorFont({QString(), 13});
        view.attachRuler();
        view.resize(500, 300);
        view.show();
        view.activateWindow();
        (void)QTest::qWaitForWindowActive(&view);
        view.setFocus();
    }
    // Runs the event loop until the last part is in, for at most 60 seconds, and returns false if
    // the view is still filling then.
    bool waitFilled() {
        return QTest::qWaitFor([&] { return !view.isFilling(); }, 60'000);
    }
};

// The view's own text and caret are right from the first moment, while the document catches up in
// the event loop.
TEST(EditorTextViewFill, ALongTextIsWholeAtOnceAndItsDocumentFollowsWithoutAnUndoStep) {
    const QString text = fillTestText();
    ASSERT_GT(text.size(), 3 * EditorTextView::kFillPiece);
    FillView filled;
    EditorTextView& view = filled.view;
    QSignalSpy edits(&view, &EditorTextView::textEdited);
    view.applyText(text, 200);
    ASSERT_TRUE(view.isFilling());
    EXPECT_EQ(view.text(), text);
    // characterCount() also counts the separator that closes the last block, hence the 1 taken
    // off.
    EXPECT_LT(view.document()->characterCount() - 1, text.size());
    EXPECT_EQ(view.caretOffset(), 200);
    // Offset 200 is in the fifth line: four lines take 176 units, and 200 / 44 gives block 4.
    EXPECT_EQ(view.textCursor().blockNumber(), 200 / 44);

    FillView whole;  // the same text in a view that had it put in by an edit
    // The one letter makes the view non-empty, so the long text after it is put in at once.
    whole.view.applyText(QStringLiteral("x"));
    whole.view.applyText(text);
    EXPECT_EQ(view.ruler()->thickness(), whole.view.ruler()->thickness());  // room for every number from the start

    ASSERT_TRUE(filled.waitFilled());
    EXPECT_EQ(view.document()->toPlainText(), text);
    EXPECT_EQ(view.document()->blockCount(), kFillTestLines + 1);
    EXPECT_EQ(view.text(), text);
    EXPECT_EQ(view.caretOffset(), 200);
    EXPECT_EQ(view.ruler()->thickness(), whole.view.ruler()->thickness());
    EXPECT_EQ(edits.count(), 0);  // the parts going in are no edits of the user's
    EXPECT_FALSE(view.document()->isUndoAvailable());
    // There is no step to take back, so undo must not remove a part that the fill put in.
    view.undo();
    EXPECT_EQ(view.text(), text);

    // Edits after the fill are followed and undone as usual.
    QTest::keyClicks(&view, QStringLiteral("ab"));
    EXPECT_EQ(view.text(), QString(text).insert(200, QStringLiteral("ab")));
    view.undo();
    EXPECT_EQ(view.text(), text);
}

// The first key has to end the fill: the rest goes in at once and the letters land at their place
// in the whole text, wherever the caret is.
TEST(EditorTextViewFill, TypingAtOnceGoesIntoTheWholeText) {
    const QString text = fillTestText();
    struct Case {
        const char* name;
        qsizetype caret;
        qsizetype typedAt;
    };
    // The last case asks for a caret 50 units beyond the text, which is clamped to its length.
    const Case cases[] = {
        {"at the start", 0, 0},
        {"in the middle", text.size() / 2, text.size() / 2},
        {"past the end", text.size() + 50, text.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillView filled;
        EditorTextView& view = filled.view;
        QSignalSpy edits(&view, &EditorTextView::textEdited);
        view.applyText(text, c.caret);
        EXPECT_EQ(view.caretOffset(), c.typedAt);
        QTest::keyClicks(&view, QStringLiteral("xyz"));
        const QString typed = QString(text).insert(c.typedAt, QStringLiteral("xyz"));
        // No wait comes before this check, so the typing itself must have finished the fill.
        EXPECT_FALSE(view.isFilling());
        EXPECT_EQ(view.text(), typed);
        EXPECT_EQ(view.document()->toPlainText(), typed);
        ASSERT_FALSE(edits.isEmpty());
        EXPECT_EQ(edits.last().at(0).toString(), typed);
        EXPECT_EQ(view.caretOffset(), c.typedAt + 3);
        // The history holds the typing only: undoing all of it gives the text back.
        while (view.document()->isUndoAvailable()) view.undo();
        EXPECT_EQ(view.text(), text);
    }
}

TEST(EditorTextViewFill, FindWhileFillingFindsAMatchNearTheEnd) {
    QString text = fillTestText();
    // Twenty units before the end is inside the last statement's table name, a place the document
    // does not reach while it is filling.
    const qsizetype at = text.size() - 20;
    text.insert(at, QStringLiteral("needle"));
    FillView filled;
    EditorTextView& view = filled.view;
    view.applyText(text, 0);
    ASSERT_TRUE(view.isFilling());
    view.findBar()->open(false, QStringLiteral("needle"));
    ASSERT_TRUE(view.findBar()->findNext(false));
    // The selection is a document position, so the find must have brought the document at least as
    // far as the match.
    EXPECT_EQ(view.textCursor().selectionStart(), at);
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("needle"));
    EXPECT_EQ(view.text(), text);
}

// A cursor on the document goes round the view's own methods, and the parts still to come must
// join on after the changed beginning.
TEST(EditorTextViewFill, AnEditStraightToTheDocumentWhileFillingKeepsTheRest) {
    const QString text = fillTestText();
    FillView filled;
    EditorTextView& view = filled.view;
    view.applyText(text, 0);
    ASSERT_TRUE(view.isFilling());
    QTextCursor start(view.document());
    // Units 7 to 13 are the padded number of the first statement. Ten units replace six and add a
    // block, so what follows moves by four.
    start.setPosition(7);
    start.setPosition(13, QTextCursor::KeepAnchor);
    start.insertText(QStringLiteral("row\nnumber"));
    const QString edited = QString(text).replace(7, 6, QStringLiteral("row\nnumber"));
    EXPECT_EQ(view.text(), edited);
    ASSERT_TRUE(filled.waitFilled());
    EXPECT_EQ(view.document()->toPlainText(), edited);
    EXPECT_EQ(view.text(), edited);
}

TEST(EditorTextViewFill, AnotherTextWhileFillingIsOneUndoStepOnTheFirst) {
    const QString first = fillTestText();
    QString second = first;
    // Six units give way to six near the end, so both texts have the same length and differ only
    // where the document has not got to yet.
    second.replace(first.size() - 30, 6, QStringLiteral("insert"));
    FillView filled;
    EditorTextView& view = filled.view;
    view.applyText(first, 5);
    view.applyText(second, 7);
    EXPECT_FALSE(view.isFilling());
    EXPECT_EQ(view.document()->toPlainText(), second);
    EXPECT_EQ(view.caretOffset(), 7);
    view.undo();
    EXPECT_EQ(view.text(), first);
    // The first text went in without a step of its own, so one undo leaves the history empty.
    EXPECT_FALSE(view.document()->isUndoAvailable());
}

// The colour limit holds for the whole text from the first part on: a text
// over it is never coloured part by part, one under it is coloured to its end.
TEST(EditorTextViewFill, TheColourLimitCountsTheWholeText) {
    const QString text = fillTestText();
    struct Case {
        const char* name;
        qsizetype limit;
        bool plain;
    };
    // The limit is inclusive: a text exactly as long as the limit is still coloured, and one unit
    // more makes it plain.
    const Case cases[] = {{"over the limit", text.size() - 1, true}, {"within the limit", text.size(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillView filled;
        EditorTextView& view = filled.view;
        // The limit is given before there is any text, so the painter has to judge the first part
        // by the length of the whole.
        view.painter()->paint(view.document(), SyntaxLanguage::Sql, {}, SQLDialect{}, c.limit);
        view.applyText(text, 0);
        ASSERT_TRUE(view.isFilling());
        EXPECT_EQ(view.painter()->isPlain(), c.plain);
        const qint64 paintedBefore = view.painter()->paintedBlocks();
        ASSERT_TRUE(filled.waitFilled());
        EXPECT_EQ(view.painter()->isPlain(), c.plain);
        // The very last block is the empty one after the final line feed and has no colours in
        // either case, so the statement before it is looked at.
        const QTextBlock last = view.document()->lastBlock().previous();
        EXPECT_EQ(last.layout()->formats().isEmpty(), c.plain);
        if (c.plain) {
            // A plain text must not cost any painting as the later parts arrive.
            EXPECT_EQ(view.painter()->paintedBlocks(), paintedBefore);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
