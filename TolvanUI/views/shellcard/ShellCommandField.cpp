/*
 * Keeps a plain text editor as tall as its content and turns a few keys into signals. Text changes
 * and resizes both end in fitHeight, which fixes the height from the number of wrapped lines. Text
 * set through showText passes the same change handler, with showing_ raised so that only the typed
 * signal is held back. Keys that keyPressEvent does not claim go on to the base editor.
 */
#include "TolvanUI/views/shellcard/ShellCommandField.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

#include "TolvanUI/models/shellcard/ShellCardTexts.h"

namespace tolvan::ui {

ShellCommandField::ShellCommandField(QWidget* parent) : QPlainTextEdit(parent) {
    setPlaceholderText(QString::fromUtf8(ShellCardTexts::kPlaceholder));
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(2);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!showing_) Q_EMIT typed(toPlainText());
    });
    fitHeight();
}

void ShellCommandField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void ShellCommandField::showText(const QString& text) {
    // Setting equal text again would reset the undo history and move the cursor for nothing.
    if (text == toPlainText()) return;
    // setPlainText emits textChanged before it returns, so the flag has to be up before the call
    // and down only after it.
    showing_ = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    showing_ = false;
}

void ShellCommandField::fitHeight() {
    // Wrapped lines count too: the plain text layout measures in lines.
    const int shown = static_cast<int>(document()->documentLayout()->documentSize().height());
    // An empty document still has one block, so the field keeps one line; 12 wrapped lines give 8
    // here and turn the scroll bar on below.
    const int lines = std::clamp(std::max(shown, document()->blockCount()), 1, kMaxLines);
    const int line = fontMetrics().lineSpacing();
    // Three lines at a spacing of 17 with the margin of 2 give 3 * 17 + 4 + 4 = 59 pixels.
    setFixedHeight(lines * line + 2 * static_cast<int>(document()->documentMargin()) + 4);
    setVerticalScrollBarPolicy(std::max(shown, document()->blockCount()) > kMaxLines ? Qt::ScrollBarAsNeeded
                                                                                     : Qt::ScrollBarAlwaysOff);
}

void ShellCommandField::keyPressEvent(QKeyEvent* event) {
    const auto mods = event->modifiers();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods & (Qt::ShiftModifier | Qt::AltModifier)) insertPlainText(QStringLiteral("\n"));
            else Q_EMIT submitted();
            event->accept();
            return;
        case Qt::Key_Down:
            // Text that trims to nothing counts as empty; with other text Down keeps its usual
            // cursor movement.
            if (ShellCardTexts::trimmed(toPlainText().toStdString()).empty()) {
                Q_EMIT pickerWanted();
                event->accept();
                return;
            }
            break;
        case Qt::Key_Space:
            if (mods & Qt::ControlModifier) {
                Q_EMIT pickerWanted();
                event->accept();
                return;
            }
            break;
        default: break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace tolvan::ui
