/*
 * Exercises CodeEditor as a widget on its own and inside a window: text set by its card, typing,
 * caret moves, font, gutter, scrolling and the go-to-line prompt. Text from the card arrives
 * through setCodeText and stays silent, while typed text comes back through textEdited. An
 * EditorCaret and a ScrollMemory live outside the editor and are attached to it, so a position can
 * outlast one widget or wait for the next. Some effects finish only on a later turn of the event
 * loop, hence the zero waits before their checks.
 */
#include "TolvanUI/views/deck/CodeEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {
namespace {

TEST(CodeEditor, TextFromTheCardKeepsTheCaretClamped) {
    CodeEditor editor;
    QSignalSpy edits(&editor, &CodeEditor::textEdited);
    // The text is 15 characters long, so 12 fits and is kept. The next text has only 5, and the
    // same request ends at 5.
    editor.setCodeText(QStringLiteral("select 1\nfrom t"), 12);
    EXPECT_EQ(editor.caretOffset(), 12);
    editor.setCodeText(QStringLiteral("short"), 12);
    EXPECT_EQ(editor.caretOffset(), 5);
    EXPECT_EQ(edits.count(), 0);  // the card's own text is no edit

    editor.show();
    editor.setFocus();
    // The caret was clamped to the end of "short", so the key lands after it. The signal carries
    // the whole new text and not just the typed part.
    QTest::keyClicks(&editor, QStringLiteral("!"));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("short!"));
}

TEST(CodeEditor, TypingMovesTheCaretWithoutCountingAsAJump) {
    EditorCaret caret;
    int jumps = 0;
    caret.setOnJump([&](EditorCaret::Spot, EditorCaret::Spot) { ++jumps; });
    CodeEditor editor;
    editor.show();
    editor.setCodeText(QStringLiteral("one\ntwo\n"));
    editor.setCaret(&caret);
    editor.setFocus();
    for (int i = 0; i < 6; ++i) QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(caret.offset(), 6);
    EXPECT_EQ(caret.line(), 6);
    EXPECT_EQ(jumps, 0);
    QTest::qWait(0);  // the typing mark ends on the next turn
    EXPECT_FALSE(editor.isEditing());
    editor.setCaretOffset(0, true);  // six lines up, not typed
    EXPECT_EQ(jumps, 1);
}

TEST(CodeEditor, APendingCaretMoveFocusesTheEditor) {
    EditorCaret caret;
    const QString text = QStringLiteral("a\nb\nc\n");
    // Offset 4 is the start of the line "c": two characters each for "a" and "b" with their line
    // breaks. The move is made before any editor exists and is marked pending, so it waits for
    // one.
    caret.move(4, text, false);
    caret.setPending(true);
    CodeEditor editor;
    editor.show();
    editor.activateWindow();
    (void)QTest::qWaitForWindowActive(&editor);
    editor.setCodeText(text);
    editor.setCaret(&caret);
    EXPECT_EQ(editor.caretOffset(), 0);  // pending: left for the update
    // Applying the move does three things at once: it clears the pending mark, places the caret
    // and takes the key focus. The last needs an active window, hence the wait above.
    editor.applyPendingMove();
    EXPECT_FALSE(caret.pending());
    EXPECT_EQ(editor.caretOffset(), 4);
    EXPECT_TRUE(editor.hasFocus());
}

TEST(CodeEditor, FontFollowsTheNormalisedSetting) {
    CodeEditor editor;
    // An empty family and size 0 normalise to the default, which is already set, so the call
    // reports no change. The size 40 below is cut to 24, and as that differs from 13 it does
    // report one.
    EXPECT_FALSE(editor.setEditorFont({QString(), 0}));  // already the default
    EXPECT_EQ(editor.editorFont(), (EditorFontChoices{QStringLiteral("JetBrains Mono"), 13}));
    EXPECT_TRUE(editor.setEditorFont({QStringLiteral("JetBrains Mono"), 40}));
    EXPECT_EQ(editor.editorFont().size, 24);
}

TEST(CodeEditor, EqualRunsDoNotRefitTheGutter) {
    CodeEditor editor;
    GutterRuns runs;
    runs.lines[3] = QStringLiteral("make test");
    editor.setGutterRuns(runs);
    // The count is taken after the first set, so the test does not depend on how many fits
    // building the editor costs.
    const int fits = editor.gutterFits();
    editor.setGutterRuns(runs);
    EXPECT_EQ(editor.gutterFits(), fits);
    // The line entries stay the same; a change of the off text alone is enough for one more fit.
    runs.off = QStringLiteral("Running is off here.");
    editor.setGutterRuns(runs);
    EXPECT_EQ(editor.gutterFits(), fits + 1);
}

TEST(CodeEditor, ComesBackAtTheRememberedScrollPosition) {
    // Shared between the two editors, so the position survives the first one's end at the close of
    // the inner block.
    auto memory = std::make_shared<ScrollMemory>();
    QString text;
    for (int i = 0; i < 500; ++i) text += QStringLiteral("line\n");
    {
        CodeEditor editor;
        editor.resize(300, 200);
        editor.show();
        editor.setCodeText(text);
        // Attached after the text is in, when the scroll bar already has a range. From then on
        // each scroll is written to the memory, as the origin check shows.
        editor.attachScrollMemory(memory);
        editor.verticalScrollBar()->setValue(120);
        EXPECT_EQ(memory->origin, 120);
    }
    CodeEditor rebuilt;
    rebuilt.resize(300, 200);
    rebuilt.show();
    rebuilt.setCodeText(text);
    // Attaching also restores: the memory already holds 120, and with the same size and text that
    // position is within range again.
    rebuilt.attachScrollMemory(memory);
    EXPECT_EQ(rebuilt.verticalScrollBar()->value(), 120);
}

// Ninety numbered lines, the last one with a character outside the BMP.
QString numberedLines() {
    QString text;
    for (int i = 1; i <= 90; ++i) text += QStringLiteral("line %1\n").arg(i);
    return text + QString::fromUcs4(U"\U0001F600") + QStringLiteral("end");
}

TEST(CodeEditor, CtrlLAsksForALineAndGoPutsTheCaretThere) {
    EditorCaret caret;
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    // Made on the heap because the window owns and deletes it; the reference is only for shorter
    // reading.
    auto* editorPtr = new CodeEditor(&window);
    CodeEditor& editor = *editorPtr;
    layout->addWidget(&editor);
    window.resize(400, 260);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor.setCodeText(numberedLines());
    editor.setCaret(&caret);
    editor.setFocus();
    // The view has to start at the top, or the check for a scrolled view at the end would prove
    // nothing.
    ASSERT_EQ(editor.verticalScrollBar()->value(), 0);

    QTest::keyClick(&editor, Qt::Key_L, Qt::ControlModifier);
    PartPromptSheet* prompt = editor.goToLinePrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Go to Line"));
    EXPECT_EQ(prompt->field()->placeholderText(), QStringLiteral("Line"));
    EXPECT_EQ(prompt->confirmButton()->text(), QStringLiteral("Go"));
    ASSERT_NE(prompt->cancelButton(), nullptr);
    EXPECT_EQ(prompt->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(editor.toPlainText(), numberedLines());  // the key typed nothing
    QStringList texts;
    for (const QLabel* label : prompt->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Line 1 to 91. Line:column works too.")))
        << texts.join(u'|').toStdString();

    const QString screenshots = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(screenshots);
    prompt->field()->setText(QStringLiteral("80:3"));
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        // The palette is set for the whole application, and the events are processed before the
        // grab so the prompt has taken on the new look.
        QApplication::setPalette(ThemeController::palette(look));
        QApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        prompt->grab().save(QStringLiteral("%1/cardheader-gotoline-%2.png").arg(screenshots, theme));
    }

    other->setFocus();  // the window's focus moved elsewhere meanwhile
    QTest::mouseClick(prompt->confirmButton(), Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_EQ(editor.goToLinePrompt(), nullptr);
    // The line break in the search text ties the match to the whole line. Columns count from 1, so
    // "80:3" is two characters past the line's start.
    const qsizetype line80 = numberedLines().indexOf(QStringLiteral("line 80\n"));
    EXPECT_EQ(editor.caretOffset(), line80 + 2);
    EXPECT_EQ(editor.textCursor().selectionStart(), editor.textCursor().selectionEnd());
    EXPECT_EQ(caret.offset(), line80 + 2);              // the card's caret follows
    EXPECT_GT(editor.verticalScrollBar()->value(), 0);  // revealed
    // Asks the window for its focus widget, which holds even if the window is not the active one
    // after the prompt has gone.
    EXPECT_EQ(window.focusWidget(), &editor);
}

TEST(CodeEditor, AGoToLineInputWithoutAPlaceChangesNothing) {
    CodeEditor editor;
    editor.show();
    editor.setCodeText(numberedLines(), 7);
    const struct {
        const char* input;
        bool moves;
        qsizetype offset;
    } cases[] = {
        {"0", false, 7},
        {"-3", false, 7},
        {"abc", false, 7},
        {"", false, 7},
        {"91:2", true, numberedLines().size() - 3},  // after the pair, never inside it
        {"500", true, numberedLines().size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Back to 7 before each input, so a refused one has to leave exactly this offset and not
        // the place of the round before.
        editor.setCaretOffset(7, false);
        EXPECT_EQ(editor.goToLine(QString::fromUtf8(c.input)), c.moves);
        EXPECT_EQ(editor.caretOffset(), c.offset);
    }
}

TEST(CodeEditor, CancellingTheGoToLinePromptLeavesTheCaret) {
    CodeEditor editor;
    editor.show();
    editor.setCodeText(numberedLines(), 5);
    editor.askGoToLine();
    ASSERT_NE(editor.goToLinePrompt(), nullptr);
    EXPECT_TRUE(editor.goToLinePrompt()->content() != nullptr);
    // A line that exists, so the unmoved caret is owed to Escape and not to input that would have
    // been refused anyway.
    editor.goToLinePrompt()->field()->setText(QStringLiteral("40"));
    QTest::keyClick(editor.goToLinePrompt()->field(), Qt::Key_Escape);
    QTest::qWait(0);
    EXPECT_EQ(editor.goToLinePrompt(), nullptr);
    EXPECT_EQ(editor.caretOffset(), 5);
}

}  // namespace
}  // namespace tolvan::ui
