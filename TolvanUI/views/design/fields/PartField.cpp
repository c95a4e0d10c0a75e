/*
 * Paints its own field background, then lets QLineEdit draw text and caret over it through a
 * transparent base colour.
 */
#include "TolvanUI/views/design/fields/PartField.h"

#include <QPainter>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

PartField::PartField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setFixedHeight(20);
    setFont(PartPaint::font(12));
    setTextMargins(7, 0, 7, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void PartField::setInvalid(bool invalid) {
    if (invalid_ == invalid) return;
    invalid_ = invalid;
    update();
}

void PartField::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QLineEdit::paintEvent opens its own on the same
        // widget.
        QPainter painter(this);
        PartPaint::fieldChrome(painter, rect(), invalid_, PartTone::isDark(this));
    }
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, PartTone::color(PartTone::Text, this));
    p.setColor(QPalette::PlaceholderText, PartTone::color(PartTone::Muted, this));
    // Setting a palette triggers another repaint, so doing it without this comparison would keep
    // the field repainting endlessly.
    if (p != palette()) setPalette(p);
    QLineEdit::paintEvent(event);
}

}  // namespace tolvan::ui
