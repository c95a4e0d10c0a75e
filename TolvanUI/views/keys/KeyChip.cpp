/*
 * Draws one key as a flat button whose look depends on two flags: active, fixed at construction,
 * and hovering, switched as the pointer enters and leaves. Clicks come out through the base
 * class's clicked signal, so the owner decides what they do. To change the active state, the owner
 * builds another chip.
 */
#include "TolvanUI/views/keys/KeyChip.h"

#include <QPainter>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

KeyChip::KeyChip(const QString& text, bool active, QWidget* parent) : QAbstractButton(parent), active_(active) {
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(active ? QStringLiteral("Recording. Press the key: Esc stops, Backspace removes it.")
                      : QStringLiteral("Click to record another key. The first key is the one the menus show."));
    setAccessibleName(text);
}

QSize KeyChip::sizeHint() const {
    // Measured in the font paintEvent draws with; the two must stay the same or the text may no
    // longer fit. A text 20 pixels wide gives a chip of 28 by 16.
    return {QFontMetrics(PartPaint::font(11, QFont::Normal, true)).horizontalAdvance(text()) + 8, 16};
}

void KeyChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = PartTone::isDark(this);
    const QRectF box = rect();
    if (active_) {
        PartPaint::fillRounded(painter, box, PartPaint::kRadius, PartTone::color(PartTone::ChosenFill, dark));
        PartPaint::strokeRoundedInside(painter, box, PartPaint::kRadius, PartTone::color(PartTone::Accent, dark));
    } else {
        if (hovering_) PartPaint::fillRounded(painter, box, PartPaint::kRadius, PartTone::color(PartTone::Hover, dark));
        PartPaint::strokeRoundedInside(painter, box, PartPaint::kRadius, PartTone::color(PartTone::Hairline, dark));
    }
    painter.setFont(PartPaint::font(11, QFont::Normal, true));
    painter.setPen(PartTone::color(active_ ? PartTone::Accent : PartTone::Muted, dark));
    painter.drawText(box, Qt::AlignCenter, text());
}

void KeyChip::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KeyChip::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace tolvan::ui
