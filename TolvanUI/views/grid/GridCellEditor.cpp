/*
 * Wraps one text input and turns its key and focus events into a single ended signal. The event
 * filter sees the events before the input does, sorts them into the ways an edit can end, and
 * passes the rest on. Whoever listens reads the value through text(), which undoes what the text
 * document does to line breaks.
 */
#include "TolvanUI/views/grid/GridCellEditor.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "TolvanUI/views/editor/DocumentText.h"

namespace tolvan::ui {

GridCellEditor::GridCellEditor(const QString& text, const QString& placeholder, bool multiLine, QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (multiLine) {
        // Noted before the text goes into the document, which does not keep the kind of line
        // break.
        crlf_ = text.contains(QStringLiteral("\r\n"));
        lines_ = new QPlainTextEdit(this);
        lines_->setPlainText(text);
        lines_->setPlaceholderText(placeholder);
        lines_->setTabChangesFocus(false);
        lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
        lines_->installEventFilter(this);
        layout->addWidget(lines_);
    } else {
        line_ = new QLineEdit(this);
        line_->setText(text);
        line_->setPlaceholderText(placeholder);
        line_->installEventFilter(this);
        layout->addWidget(line_);
    }
    setFocusProxy(input());
    // Escape ends the edit here; the window's Escape (leaving the card) must not take it first.
    input()->setProperty("takesEscape", true);
}

// The constructor creates exactly one of the two inputs, so a null lines_ means that line_ is set.
QWidget* GridCellEditor::input() const {
    if (lines_) return lines_;
    return line_;
}

QString GridCellEditor::text() const {
    if (!lines_) return line_->text();
    QString text = documentText(*lines_->document());
    text.replace(QChar::LineSeparator, u'\n');  // Shift+Enter
    // Must come last, when the breaks are plain line feeds: "a\nb" becomes "a\r\nb".
    if (crlf_) text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

void GridCellEditor::begin() {
    input()->setFocus(Qt::OtherFocusReason);
    if (lines_) lines_->selectAll();
    else line_->selectAll();
}

void GridCellEditor::finish(End how) {
    // The first ending wins. Taking the editor away after Escape can make it lose focus, and that
    // must not follow the cancel with a commit.
    if (finished_) return;
    finished_ = true;
    Q_EMIT ended(how);
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != input()) return QFrame::eventFilter(watched, event);
    const auto type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, which would otherwise fail the
        // comparisons with no modifier or Ctrl.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A multi-line value takes Enter as a new line; Ctrl+Enter commits it
        // there, and commits a one-line field as Enter does.
        const bool commit = enter && (held == Qt::ControlModifier || (!lines_ && held == Qt::NoModifier));
        const bool cancel = key->key() == Qt::Key_Escape && held == Qt::NoModifier;
        const bool next = key->key() == Qt::Key_Tab && held == Qt::NoModifier;
        // Shift+Tab arrives as Key_Backtab, usually with Shift still held, so the modifiers are
        // not compared here.
        const bool previous = key->key() == Qt::Key_Backtab;
        if (commit || cancel || next || previous) {
            if (type == QEvent::ShortcutOverride) {
                // Accepting the override makes Qt send the key on as a normal KeyPress instead of
                // firing a shortcut; the edit ends on that second event.
                event->accept();
                return true;
            }
            finish(commit ? End::Commit : cancel ? End::Cancel : next ? End::Next : End::Previous);
            return true;
        }
    } else if (type == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // A menu or another window taking the keys for a moment is no end of editing.
        if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
            finish(End::Commit);
    }
    // A focus loss is passed on as well, as the input has its own work to do on it.
    return QFrame::eventFilter(watched, event);
}

}  // namespace tolvan::ui
