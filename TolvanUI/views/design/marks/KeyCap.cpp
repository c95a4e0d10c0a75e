/*
 * Draws a text centred in a hairline box whose preferred width follows the text, with the look's
 * colours read afresh at each paint.
 */
#include "TolvanUI/views/design/marks/KeyCap.h"

#include <QPainter>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

KeyCap::KeyCap(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyCap::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
}

QSize KeyCap::sizeHint() const {
    // Measured with the same font paintEvent draws with, or the box would no longer fit its text.
    // The 8 extra pixels leave 4 on each side.
    return {QFontMetrics(PartPaint::font(11, QFont::Normal, true)).horizontalAdvance(text_) + 8, 16};
}

void KeyCap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = PartTone::isDark(this);
    PartPaint::strokeRoundedInside(painter, rect(), PartPaint::kRadius, PartTone::color(PartTone::Hairline, dark));
    painter.setFont(PartPaint::font(11, QFont::Normal, true));
    painter.setPen(PartTone::color(PartTone::Muted, dark));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace tolvan::ui
