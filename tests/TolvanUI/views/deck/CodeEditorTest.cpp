#include "TolvanUI/views/deck/CodeEditor.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {
namespace {

TEST(CodeEditor, TextFromTheCardKeepsTheCaretClamped) {
    CodeEditor editor;
    QSignalSpy edits(&editor, &CodeEditor::textEdited);
    editor.setCodeText(QStringLiteral("select 1\nfrom t"), 12);
    EXPECT_EQ(editor.caretOffset(), 12);
    editor.setCodeText(QStringLiteral("short"), 12);
    EXPECT_EQ(editor.caretOffset(), 5);
    EXPECT_EQ(edits.count(), 0);  // the card's own text is no edit

    editor.show();
    editor.setFocus();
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
    caret.move(4, text, false);
    caret.setPending(true);
    CodeEditor editor;
    editor.show();
    editor.activateWindow();
    QTest::qWaitForWindowActive(&editor);
    editor.setCodeText(text);
    editor.setCaret(&caret);
    EXPECT_EQ(editor.caretOffset(), 0);  // pending: left for the update
    editor.applyPendingMove();
    EXPECT_FALSE(caret.pending());
    EXPECT_EQ(editor.caretOffset(), 4);
    EXPECT_TRUE(editor.hasFocus());
}

TEST(CodeEditor, FontFollowsTheNormalisedSetting) {
    CodeEditor editor;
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
    const int fits = editor.gutterFits();
    editor.setGutterRuns(runs);
    EXPECT_EQ(editor.gutterFits(), fits);
    runs.off = QStringLiteral("Running is off here.");
    editor.setGutterRuns(runs);
    EXPECT_EQ(editor.gutterFits(), fits + 1);
}

TEST(CodeEditor, ComesBackAtTheRememberedScrollPosition) {
    auto memory = std::make_shared<ScrollMemory>();
    QString text;
    for (int i = 0; i < 500; ++i) text += QStringLiteral("line\n");
    {
        CodeEditor editor;
        editor.resize(300, 200);
        editor.show();
        editor.setCodeText(text);
        editor.attachScrollMemory(memory);
        editor.verticalScrollBar()->setValue(120);
        EXPECT_EQ(memory->origin, 120);
    }
    CodeEditor rebuilt;
    rebuilt.resize(300, 200);
    rebuilt.show();
    rebuilt.setCodeText(text);
    rebuilt.attachScrollMemory(memory);
    EXPECT_EQ(rebuilt.verticalScrollBar()->value(), 120);
}

}  // namespace
}  // namespace tolvan::ui
