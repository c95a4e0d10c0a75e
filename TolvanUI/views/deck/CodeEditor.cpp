/*
 * Configures the inherited text view for use in a card and passes changes on to the document,
 * painter and ruler it already has. Wrapping also decides the horizontal scroll bar, and the
 * setters for text, editability and run marks return early when nothing differs.
 */
#include "TolvanUI/views/deck/CodeEditor.h"

#include <QTextDocument>

#include "TolvanUI/views/editor/LineNumberRuler.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"

namespace tolvan::ui {

CodeEditor::CodeEditor(QWidget* parent) : EditorTextView(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(4);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    setWraps(true);
    setEditorFont(EditorFontChoices::normalised(QString(), 0));
    attachRuler();
    setLanguage(SyntaxLanguage::Plain);
}

void CodeEditor::setWraps(bool wraps) {
    setLineWrapMode(wraps ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void CodeEditor::setEditable(bool editable) {
    // Already in the wanted state: for `editable` true, read-only false equals false, so nothing
    // is set.
    if (isReadOnly() == !editable) return;
    setReadOnly(!editable);
}

void CodeEditor::setLanguage(SyntaxLanguage language) {
    setCommentLanguage(language);
    painter()->paint(document(), language, {}, SQLDialect{}, kColourLimit);
}

void CodeEditor::setCodeText(const QString& text, qsizetype caret) {
    // Equal text returns before `caret` is looked at, so this call cannot be used to move the
    // caret alone.
    if (this->text() == text) return;
    applyText(text, caret);
}

void CodeEditor::setGutterRuns(const std::optional<GutterRuns>& runs) {
    if (runs == ruler()->runs()) return;
    ruler()->setRuns(runs);
    // Counts real refits only; equal runs have returned above.
    ++gutterFits_;
    ruler()->fit(true);
}

void CodeEditor::setOnRun(std::function<void(const QString&)> action) { ruler()->setOnRun(std::move(action)); }

int CodeEditor::gutterWidth() const { return ruler()->thickness(); }

}  // namespace tolvan::ui
