/*
 * Paints the word for a card's kind in a font set once in the constructor. Measuring and painting
 * both use that font and text(), so the fixed size fits what is drawn.
 */
#include "TolvanUI/views/theme/KindBadge.h"

#include <QPainter>

#include "TolvanUI/models/theme/BadgeTexts.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

KindBadge::KindBadge(CardKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    QFont badge = font();
    badge.setPixelSize(10);
    badge.setWeight(QFont::DemiBold);
    badge.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(badge);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The word is painted, not held by a label, so assistive tools need it as a name.
    setAccessibleName(text());
}

QString KindBadge::text() const { return BadgeTexts::kindWord(kind_); }

QSize KindBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // Adds one pixel of slack to the whole-number text width.
    return {metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

void KindBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Palette::kindColor(kind_, Palette::isDark(this)));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace tolvan::ui
