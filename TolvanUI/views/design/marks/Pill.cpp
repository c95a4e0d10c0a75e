/*
 * Paints a rounded badge in its given colour, sized by its text, with nothing changing after
 * construction.
 */
#include "TolvanUI/views/design/marks/Pill.h"

#include <QPainter>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

Pill::Pill(const QString& text, const QColor& color, bool solid, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), solid_(solid) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize Pill::sizeHint() const {
    // The font must stay the one paintEvent uses. A text 30 px wide asks for 40, which is 5 px
    // free at each end.
    return {QFontMetrics(PartPaint::font(10, QFont::DemiBold)).horizontalAdvance(text_) + 10, 16};
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Unless solid, the same colour serves twice, faded for the ground and at full strength for
    // the text.
    PartPaint::fillRounded(painter, rect(), PartPaint::kRadius, solid_ ? color_ : PartTone::faded(color_, 0.15));
    painter.setFont(PartPaint::font(10, QFont::DemiBold));
    painter.setPen(solid_ ? QColor(Qt::white) : color_);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace tolvan::ui
