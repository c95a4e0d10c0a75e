#include "TolvanUI/views/palette/PanelSearchField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace tolvan::ui {

PanelSearchField::PanelSearchField(const QString& placeholder, QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelSearchField::setTextKeepingCaret(const QString& text) {
    if (this->text() != text) setText(text);
}

void PanelSearchField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Down:
            if (onMove) onMove(1);
            return;
        case Qt::Key_Up:
            if (onMove) onMove(-1);
            return;
        case Qt::Key_Escape:
            if (onEscape) onEscape();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const Qt::KeyboardModifiers held = event->modifiers();
            if (onSubmit)
                onSubmit(Held{held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::AltModifier),
                              held.testFlag(Qt::ControlModifier)});
            return;
        }
        default: break;
    }
    QLineEdit::keyPressEvent(event);
}

void PanelSearchField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    if (!previous_) {
        QWidget* focused = QApplication::focusWidget();
        if (focused != this) previous_ = focused;
    }
    // After the window has placed the panel.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        setFocus(Qt::OtherFocusReason);
        if (selectsAll_) selectAll();
        else setCursorPosition(static_cast<int>(text().size()));
    });
}

void PanelSearchField::hideEvent(QHideEvent* event) {
    const bool hadFocus = hasFocus();
    QLineEdit::hideEvent(event);
    if (!hadFocus) return;
    if (previous_ && previous_->isVisible() && previous_->window() == window())
        previous_->setFocus(Qt::OtherFocusReason);
    else if (QWidget* top = window()) top->setFocus(Qt::OtherFocusReason);
    previous_.clear();
}

}  // namespace tolvan::ui
