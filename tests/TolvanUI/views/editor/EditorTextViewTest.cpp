/*
 * Drives the editor view as a user and a model would, through key events and through applyText(),
 * and checks the text, caret, selection and signals that result. Most tests build a shown and
 * focused view first, because key events, the caret's band and the find bar depend on the window
 * being active. Several offsets are counted by hand from the literal texts, so changing a text
 * means counting them again. Requests made through an EditorCaret are checked both when the view
 * can carry them out at once and when they have to wait for it to be shown or filled. The later
 * tests cover the find bar, the line comment, the line prompt and the layout.
 */
#include "TolvanUI/views/editor/EditorTextView.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/editor/EditorFindBar.h"

namespace tolvan::ui {
namespace {

// A shown, focused view in an active window.
struct FocusedView {
    EditorTextView view;
    // The window has to be active before the focus is asked for, since a widget in an inactive
    // window does not report hasFocus(). The fixed font size and width keep the wrapping and the
    // scrolling much the same from run to run; a test that needs wrapped lines passes a smaller
    // width.
    explicit FocusedView(const QString& text, int width = 400) {
        view.setEditorFont({QString(), 13});
        view.resize(width, 300);
        view.show();
        view.activateWindow();
        (void)QTest::qWaitForWindowActive(&view);
        view.applyText(text);
        view.setFocus();
    }
};

TEST(EditorTextView, AnEqualTextMakesNoEditButStillPlacesTheCaret) {
    EditorTextView view;
    view.applyText(QStringLiteral("select 1\nfrom t"));
    // Both spies start after the first text is in, so they count only what the second, equal text
    // does.
    QSignalSpy changes(view.document(), &QTextDocument::contentsChange);
    QSignalSpy edits(&view, &EditorTextView::textEdited);
    view.applyText(QStringLiteral("select 1\nfrom t"), 500);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(view.caretOffset(), 15);  // clamped to the length
    EXPECT_EQ(edits.count(), 0);
}

// The view compares the old and the new text and edits only the part between their common
// beginning and common end, here a single emoji.
TEST(EditorTextView, AModelTextReplacesOnlyTheChangedMiddle) {
    EditorTextView view;
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // The two emoji are D83D DE00 and D83D DE01 in UTF-16. A comparison unit by unit finds them
    // equal up to offset 9, between the two halves, so the change has to be widened back to offset
    // 8 to keep the pair together.
    const QString laugh = QString::fromUcs4(U"\U0001F601");  // same high surrogate
    view.applyText(QStringLiteral("select '") + smile + QStringLiteral("';\r\nselect 2;"));
    EXPECT_EQ(view.text(), QStringLiteral("select '") + smile + QStringLiteral("';\nselect 2;"));  // line feeds
    QSignalSpy changes(view.document(), &QTextDocument::contentsChange);
    // This text has a plain line feed where the first had a carriage return too. The comparison
    // has to be with the text as the view keeps it, or the line break would count as a second
    // difference and widen the change.
    view.applyText(QStringLiteral("select '") + laugh + QStringLiteral("';\nselect 2;"), 3);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 8);  // both units of the emoji, never the low one alone
    EXPECT_EQ(changes.at(0).at(1).toInt(), 2);
    EXPECT_EQ(changes.at(0).at(2).toInt(), 2);
    EXPECT_EQ(view.text(), QStringLiteral("select '") + laugh + QStringLiteral("';\nselect 2;"));
    EXPECT_EQ(view.caretOffset(), 3);
}

// QTextDocument::toPlainText() turns no-break spaces into ordinary ones, so text() cannot simply
// hand on its result: a string literal in a statement would change its meaning.
TEST(EditorTextView, TextKeepsNoBreakSpaces) {
    EditorTextView view;
    const QString text = QStringLiteral("select 'a") + QChar(0x00A0) + QStringLiteral("b';");
    view.applyText(text);
    EXPECT_EQ(view.text(), text);
}

// The text the view keeps edit by edit must read as the document does after
// every kind of change, including ones Qt reports with a wider range.
TEST(EditorTextView, TheKeptTextFollowsEveryKindOfEdit) {
    FocusedView f(QStringLiteral("select 1;\nselect 2;"));
    EditorTextView& view = f.view;
    // The reference is read from the raw text, which keeps no-break spaces. Its blocks are parted
    // by U+2029, which becomes the line feed that text() uses.
    const auto documentText = [&] {
        QString raw = view.document()->toRawText();
        raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return raw;
    };
    const QString nbsp(QChar(0x00A0));
    struct Step {
        const char* name;
        std::function<void()> edit;
    };
    // The steps share one view and run in this order, each on the text and caret the one before
    // left. Undo and redo, for example, act on the letter typed over another just before them, so
    // moving or removing a step changes what the later ones test.
    const std::vector<Step> steps = {
        {"typing at the end",
         [&] {
             view.moveCursor(QTextCursor::End);
             QTest::keyClicks(&view, QStringLiteral(" x"));
         }},
        {"a new line at the start",
         [&] {
             view.setCaretOffset(0, false);
             QTest::keyClick(&view, Qt::Key_Return);
         }},
        {"backspace over a line break",
         [&] {
             // The step before put an empty line at the start, so offset 1 is right after its line
             // feed and the key joins the two blocks again.
             view.setCaretOffset(1, false);
             QTest::keyClick(&view, Qt::Key_Backspace);
         }},
        {"a pasted block of lines", [&] { view.textCursor().insertText(QStringLiteral("a\nb\r\nc") + nbsp); }},
        {"one character typed over another",
         [&] {
             // One letter replaces one letter, so the length stays the same and only the content
             // shows whether the edit was followed.
             QTextCursor one = view.textCursor();
             one.setPosition(2);
             one.setPosition(3, QTextCursor::KeepAnchor);
             view.setTextCursor(one);
             QTest::keyClicks(&view, QStringLiteral("Q"));
         }},
        {"undo", [&] { view.undo(); }},
        {"redo", [&] { view.redo(); }},
        {"select all and type",
         [&] {
             view.selectAll();
             QTest::keyClicks(&view, QStringLiteral("z"));
         }},
        {"delete everything",
         [&] {
             view.selectAll();
             QTest::keyClick(&view, Qt::Key_Delete);
         }},
        {"a whole new text", [&] { view.setPlainText(QStringLiteral("one\ntwo\n")); }},
        {"a model text", [&] { view.applyText(QStringLiteral("one\nthree\n") + nbsp); }},
        {"a comment toggle",
         [&] {
             view.selectAll();
             view.toggleComment();
         }},
        {"clear", [&] { view.clear(); }},
        {"typing into the empty text", [&] { QTest::keyClicks(&view, QStringLiteral("ab")); }},
    };
    // Set before the loop because the comment toggle among the steps needs a language to know its
    // comment mark.
    view.setCommentLanguage(SyntaxLanguage::Sql);
    for (const Step& step : steps) {
        (void)view.text();  // read before the edit, so it is followed rather than read anew
        step.edit();
        EXPECT_EQ(view.text(), documentText()) << step.name;
    }
}

// The request is carried out inside reveal() itself: the checks follow with no event processed in
// between.
TEST(EditorTextView, ARevealRequestOfItsCaretFocusesAndShowsTheCaret) {
    FocusedView f(QStringLiteral("a\nb\nc\n"));
    EditorTextView& view = f.view;
    EditorCaret caret;
    view.setCaret(&caret);
    // The fixture gave the view the focus. It is taken away so that only the reveal can bring it
    // back.
    view.clearFocus();
    ASSERT_FALSE(view.hasFocus());
    caret.reveal(4, view.text());
    EXPECT_FALSE(caret.pending());
    EXPECT_EQ(view.caretOffset(), 4);
    EXPECT_TRUE(view.hasFocus());
}

// Asking for the keyboard is not a reveal: the caret stays where it was, and a view that is hidden
// keeps the request until it is shown.
TEST(EditorTextView, AKeysRequestTakesTheKeyboardOnceShownAndLeavesTheCaret) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* view = new EditorTextView(&window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(other);
    column->addWidget(view);
    view->applyText(QStringLiteral("a\nb\nc\n"));
    view->hide();
    window.show();
    window.activateWindow();
    // Without an active window neither field could hold the focus, and the checks below would say
    // nothing about the request.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    EditorCaret caret;
    view->setCaret(&caret);
    view->setCaretOffset(2, false);
    caret.requestKeys();
    // Gives anything the request left to the event loop its chance to run, so the checks show that
    // the view is truly waiting.
    QCoreApplication::processEvents();
    EXPECT_TRUE(caret.keysWanted()) << "a hidden editor keeps the request";
    EXPECT_TRUE(other->hasFocus());
    view->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(caret.keysWanted());
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->caretOffset(), 2);
    // The key is typed to show that focus and caret agree: offset 2 is the start of the second
    // line, so "b" becomes "xb".
    QTest::keyClick(view, Qt::Key_X);
    EXPECT_EQ(view->text(), QStringLiteral("a\nxb\nc\n"));
}

// A find asked for through the caret is held until a reveal gives it a starting place, and it is
// then used up.
TEST(EditorTextView, AFindAskedOfItsCaretFindsFromWhereTheNextRevealPutsTheCaret) {
    const QString text = QStringLiteral("foo 1\nfoo 2\nbar\nfoo 3\n");
    FocusedView f(text);
    EditorTextView& view = f.view;
    EditorCaret caret;
    view.setCaret(&caret);
    caret.askFind(QStringLiteral("FOO"));
    EXPECT_FALSE(view.findBar()->isVisible());  // nothing before the reveal
    // Offset 12 is the start of "bar". The first match from there is the "foo" at 16, while a
    // search from the top would stop at 0. The match also shows that "FOO" is found regardless of
    // case.
    caret.reveal(12, view.text());
    ASSERT_TRUE(view.findBar()->isVisible());
    EXPECT_EQ(view.findBar()->findField()->text(), QStringLiteral("FOO"));
    EXPECT_EQ(view.textCursor().selectionStart(), 16);
    // The request was taken when it was carried out, so a later reveal does not open the bar
    // again.
    EXPECT_FALSE(caret.takeFind());

    // A new card's view carries out the reveal before its text is in: the
    // find waits for the text and starts from the revealed place, not from
    // where the text put the caret first.
    FocusedView fresh(QString{});
    EditorCaret later;
    fresh.view.setCaret(&later);
    later.askFind(QStringLiteral("foo"));
    // Texts that arrive before the reveal must not set off the find, as it has no place to start
    // from yet.
    fresh.view.applyText(QStringLiteral("\n"));
    fresh.view.applyText(QString{});
    EXPECT_FALSE(fresh.view.findBar()->isVisible());
    // The text passed here is the one the view will get later. The view does not hold it yet, so
    // offset 12 has to be remembered and not clamped to what is there now.
    later.reveal(12, text);
    EXPECT_FALSE(fresh.view.findBar()->isVisible());
    fresh.view.applyText(text);
    ASSERT_TRUE(fresh.view.findBar()->isVisible());
    EXPECT_EQ(fresh.view.textCursor().selectionStart(), 16);
}

// The split into statements is kept up to date by typing and by a model text alike.
TEST(EditorTextView, TypingIsReportedAndTheStatementsFollow) {
    FocusedView f(QStringLiteral("select 1;"));
    EditorTextView& view = f.view;
    EXPECT_EQ(view.statements().statementCount(5), 1u);
    QSignalSpy edits(&view, &EditorTextView::textEdited);
    // Offset 9 is right after the semicolon, so Return and the new statement go on a line of their
    // own.
    view.setCaretOffset(9, false);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("select 2;"));
    ASSERT_FALSE(edits.isEmpty());
    // Each key may send its own signal. The last one carries the whole text, not just what was
    // typed.
    EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("select 1;\nselect 2;"));
    EXPECT_EQ(view.statements().statementCount(5), 2u);
    QTest::keyClick(&view, Qt::Key_Backspace);  // ";" gone: still two, the last open
    EXPECT_EQ(view.statements().segments().size(), 2u);
    // A model text that takes a statement away must lower the count as well.
    view.applyText(QStringLiteral("select 1"));
    EXPECT_EQ(view.statements().statementCount(5), 1u);
}

TEST(EditorTextView, TheBandFollowsTheCaretWhileFocused) {
    // The long line has 408 characters, far more than fit in a view 300 wide, so it is wrapped
    // over several rows.
    const QString longLine = QStringLiteral("select ") + QString(400, u'x') + QStringLiteral(";");
    FocusedView f(QStringLiteral("one\n") + longLine + QStringLiteral("\nthree\n"), 300);
    EditorTextView& view = f.view;
    ASSERT_TRUE(view.hasFocus());
    view.setCaretOffset(1, false);
    const auto first = view.currentLineRect();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->width(), view.viewport()->width());

    // Offset 10 is in the second block, which starts at 4. The band has to cover the whole block,
    // so it is more than twice as high as that of a line on one row.
    view.setCaretOffset(10, false);  // inside the wrapped line: one band over all of it
    const auto wrapped = view.currentLineRect();
    ASSERT_TRUE(wrapped.has_value());
    EXPECT_GT(wrapped->height(), first->height() * 2);

    // The text ends in a line feed, so its length is a caret position on an empty last line, which
    // has an ordinary band of one row.
    view.setCaretOffset(view.text().size(), false);  // after the final line feed
    const auto extra = view.currentLineRect();
    ASSERT_TRUE(extra.has_value());
    EXPECT_NEAR(extra->height(), first->height(), 1);

    QTextCursor selecting = view.textCursor();
    selecting.setPosition(0);
    selecting.setPosition(2, QTextCursor::KeepAnchor);
    view.setTextCursor(selecting);
    EXPECT_FALSE(view.currentLineRect().has_value());  // a selection has no band
    view.setCaretOffset(1, false);
    // The caret is back without a selection, so the missing focus alone must take the band away.
    view.clearFocus();
    EXPECT_FALSE(view.currentLineRect().has_value());
}

// The matches of "name" are at 7, 30 and 49, the last one in capitals. The test steps through them
// in both directions and then replaces them all.
TEST(EditorTextView, FindSeedsFromTheSelectionAndReplaceAllIsOneUndo) {
    FocusedView f(QStringLiteral("select name from people where name = 'x';\nselect NAME;"));
    EditorTextView& view = f.view;
    QTextCursor word = view.textCursor();
    word.setPosition(7);
    word.setPosition(11, QTextCursor::KeepAnchor);
    view.setTextCursor(word);
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    EditorFindBar* bar = view.findBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->replaces());
    EXPECT_EQ(bar->findField()->text(), QStringLiteral("name"));

    // A selection across a line feed leaves the field as it was.
    bar->close();
    QTextCursor across = view.textCursor();
    // Units 40 to 46 are the semicolon, the line feed and "sele". The find field is for a single
    // line, so such a selection must not get into it.
    across.setPosition(40);
    across.setPosition(46, QTextCursor::KeepAnchor);
    view.setTextCursor(across);
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(bar->findField()->text(), QStringLiteral("name"));

    bar->close();
    view.setCaretOffset(0, false);
    QTest::keyClick(&view, Qt::Key_G, Qt::ControlModifier);  // next match, field kept
    EXPECT_EQ(view.textCursor().selectionStart(), 7);
    QTest::keyClick(&view, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(view.textCursor().selectionStart(), 30);
    QTest::keyClick(&view, Qt::Key_G, Qt::ControlModifier);  // ignoring case
    EXPECT_EQ(view.textCursor().selectionStart(), 49);
    QTest::keyClick(&view, Qt::Key_G, Qt::ControlModifier);  // wraps around
    EXPECT_EQ(view.textCursor().selectionStart(), 7);
    // Going back from the first match wraps round to the last, the mirror of the step before.
    QTest::keyClick(&view, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.textCursor().selectionStart(), 49);

    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(bar->replaces());
    bar->replaceField()->setText(QStringLiteral("title"));
    // The one in capitals is replaced too, since replacing uses the same matches as finding.
    EXPECT_EQ(bar->replaceAll(), 3);
    EXPECT_EQ(view.text(), QStringLiteral("select title from people where title = 'x';\nselect title;"));
    // One undo has to bring back all three places, including the capitals of the last.
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("select name from people where name = 'x';\nselect NAME;"));

    // Escape goes to the find field and not to the view, as the field has the focus while the user
    // searches.
    QTest::keyClick(bar->findField(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

// "bet" first matches in "beta" at 6. With "am" added only "betamax" at 11 fits, so the selection
// has to move on. With "zz" added nothing fits and the note says so.
TEST(EditorTextView, TypingInTheFindFieldSelectsAsItGoes) {
    FocusedView f(QStringLiteral("alpha beta\nbetamax"));
    EditorTextView& view = f.view;
    view.runCommand(EditorCommand::Find);
    QTest::keyClicks(view.findBar()->findField(), QStringLiteral("bet"));
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("bet"));
    EXPECT_EQ(view.textCursor().selectionStart(), 6);
    QTest::keyClicks(view.findBar()->findField(), QStringLiteral("am"));
    EXPECT_EQ(view.textCursor().selectionStart(), 11);
    QTest::keyClicks(view.findBar()->findField(), QStringLiteral("zz"));
    EXPECT_EQ(view.findBar()->note()->text(), QStringLiteral("Not found"));
}

TEST(EditorTextView, AReadOnlyViewOffersFindWithoutReplace) {
    FocusedView f(QStringLiteral("select 1;"));
    f.view.setReadOnly(true);
    // This is the shortcut that asks for replacing. In a read-only view it still opens the bar,
    // but only for finding.
    QTest::keyClick(&f.view, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(f.view.findBar()->isVisible());
    EXPECT_FALSE(f.view.findBar()->replaces());
    EXPECT_FALSE(f.view.toggleComment());
    EXPECT_EQ(f.view.text(), QStringLiteral("select 1;"));
}

TEST(EditorTextView, CtrlSlashTogglesTheLineCommentAsOneUndo) {
    FocusedView f(QStringLiteral("select 1;\nselect 2;"));
    EditorTextView& view = f.view;
    view.setCommentLanguage(SyntaxLanguage::Sql);
    view.setCaretOffset(2, false);
    QTest::keyClick(&view, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(view.text(), QStringLiteral("-- select 1;\nselect 2;"));
    // The line now starts with "-- ", so the second press removes those three characters instead
    // of adding more.
    view.setCaretOffset(4, false);
    QTest::keyClick(&view, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(view.text(), QStringLiteral("select 1;\nselect 2;"));
    // Removing the mark was a single step, so one undo brings the commented line back whole.
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("-- select 1;\nselect 2;"));

    // Another layout's character on the "/" key, Ctrl alone: still the toggle.
    view.setCaretOffset(15, false);
    // The event carries the key code of "-" but the scan code of the "/" key. The physical key
    // decides, so the toggle works where the layout puts another character there. Offset 15 is in
    // the second line, which starts at 13 after the mark was added to the first.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Minus, Qt::ControlModifier, EditorCommands::kSlashScanCode, 0, 0,
                    QStringLiteral("-"));
    QApplication::sendEvent(&view, &press);
    EXPECT_EQ(view.text(), QStringLiteral("-- select 1;\n-- select 2;"));
    // The scan code counts with Ctrl alone. Windows reports AltGr as Ctrl with Alt, and that
    // combination must leave the text as it is.
    QKeyEvent withAlt(QEvent::KeyPress, Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier,
                      EditorCommands::kSlashScanCode, 0, 0, QString());
    QApplication::sendEvent(&view, &withAlt);
    EXPECT_EQ(view.text(), QStringLiteral("-- select 1;\n-- select 2;"));
}

// An empty text still counts as one line, so the range on offer is 1 to 1 and not 1 to 0.
TEST(EditorTextView, GoToLineOnAnEmptyTextOffersLineOne) {
    EditorTextView view;
    view.show();
    view.askGoToLine();
    PartPromptSheet* prompt = view.goToLinePrompt();
    ASSERT_NE(prompt, nullptr);
    QStringList texts;
    // The texts of all labels in the prompt are gathered, so the test does not depend on which
    // label holds the range, and a failure prints what was there instead.
    for (const QLabel* label : prompt->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Line 1 to 1. Line:column works too.")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(prompt->field()->text(), QStringLiteral("1"));
    prompt->reject();
}

TEST(EditorTextView, GoToLineStartsAtTheCaretsLine) {
    FocusedView f(QStringLiteral("a\nb\nc\nd\n"));
    f.view.setCaretOffset(5, false);
    QTest::keyClick(&f.view, Qt::Key_L, Qt::ControlModifier);
    ASSERT_NE(f.view.goToLinePrompt(), nullptr);
    EXPECT_EQ(f.view.goToLinePrompt()->field()->text(), QStringLiteral("3"));
    f.view.goToLinePrompt()->reject();
}

TEST(EditorTextView, GoToLineTakesTheKeysAsItOpens) {
    // Ctrl+L, a number typed and Enter move the caret with no click on the
    // field: it has the focus and its text is selected, so the typing
    // replaces the caret's line.
    FocusedView f(QStringLiteral("a\nb\nc\nd\n"));
    f.view.setCaretOffset(0, false);
    QTest::keyClick(&f.view, Qt::Key_L, Qt::ControlModifier);
    PartPromptSheet* prompt = f.view.goToLinePrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->activateWindow();
    (void)QTest::qWaitForWindowActive(prompt);
    // The sheet's own focus: what takes the keys while it is up.
    QWidget* focused = prompt->focusWidget();
    // If the focus were elsewhere, the keys sent below would not reach the field.
    ASSERT_EQ(focused, prompt->field());
    EXPECT_EQ(prompt->field()->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(focused, QStringLiteral("3"));
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_EQ(f.view.caretOffset(), 4);
}

// A jump scrolls only when it has to, and then leaves some of the lines before the target visible.
TEST(EditorTextView, GoToLineShowsALineOutOfSightInTheUpperThirdAndLeavesOneInSight) {
    QString text;
    for (int i = 1; i <= 300; ++i) text += QStringLiteral("line %1\n").arg(i);
    FocusedView f(text);
    EditorTextView& view = f.view;
    QScrollBar* bar = view.verticalScrollBar();
    const auto caretRow = [&] { return view.cursorRect().top(); };

    ASSERT_TRUE(view.goToLine(QStringLiteral("200")));
    // Lets any layout or scrolling left to the event loop finish before the caret's row is read.
    QApplication::processEvents();
    EXPECT_EQ(view.textCursor().blockNumber(), 199);
    EXPECT_GT(caretRow(), 0);
    EXPECT_LT(caretRow(), view.viewport()->height() / 2);  // not on the last visible row

    // A line already in sight moves the caret only.
    const int scrolled = bar->value();
    // Two lines further down is well inside the view, as the last jump left the caret in its upper
    // half. The scroll bar must not move.
    ASSERT_TRUE(view.goToLine(QStringLiteral("202")));
    QApplication::processEvents();
    EXPECT_EQ(view.textCursor().blockNumber(), 201);
    EXPECT_EQ(bar->value(), scrolled);

    // Upwards too.
    ASSERT_TRUE(view.goToLine(QStringLiteral("20")));
    QApplication::processEvents();
    EXPECT_EQ(view.textCursor().blockNumber(), 19);
    EXPECT_GT(caretRow(), 0);  // with the lines before it in sight
    EXPECT_LT(caretRow(), view.viewport()->height() / 2);
}

TEST(EditorTextView, WrappedLinesKeepInsideTheRoomTheRulerLeaves) {
    // The ruler takes its width after the text view was sized: the lines
    // are laid out again for the narrower room, with nothing to scroll
    // sideways.
    QWidget host;
    host.resize(800, 300);
    auto* view = new EditorTextView(&host);
    view->setGeometry(0, 0, 790, 200);
    view->document()->setDocumentMargin(5);
    view->attachRuler();
    host.show();
    view->applyText(
        QStringLiteral("select t.track_id, t.name, a.title as album, t.composer, t.unit_price from track t "
                       "join album a using (album_id) order by t.track_id"));
    QApplication::processEvents();
    // The document margin is taken off on both sides, which leaves the width a line of text may
    // really use.
    const qreal room = view->viewport()->width() - 2 * view->document()->documentMargin();
    // The text has no line feed, so the first block holds all of it and its layout has every
    // wrapped row.
    const QTextLayout* layout = view->document()->firstBlock().layout();
    ASSERT_GT(layout->lineCount(), 0);
    for (int i = 0; i < layout->lineCount(); ++i) {
        SCOPED_TRACE(i);
        // The first width is the room a row was given, the second what its letters take up. A row
        // laid out before the ruler came would still have the wider room, even if its letters
        // happened to fit.
        EXPECT_LE(layout->lineAt(i).width(), room);
        EXPECT_LE(layout->lineAt(i).naturalTextWidth(), room);
    }
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

// Lays the two characters out directly with the view's font. A font that joins them into an arrow
// would yield a single glyph.
TEST(EditorTextView, ArrowsAndLigaturesStayTwoGlyphs) {
    EditorTextView view;
    view.setEditorFont({QString(), 13});
    QTextLayout layout(QStringLiteral("->"), view.codeFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    // A layout may split its text into several runs, so the glyphs of all of them are added up.
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes().size();
    EXPECT_EQ(glyphs, 2);
}

}  // namespace
}  // namespace tolvan::ui
