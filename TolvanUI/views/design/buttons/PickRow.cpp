/*
 * Paints a checkable list row by hand on top of QAbstractButton, which supplies the click and
 * toggle handling. Enter and leave events flip a hover flag and ask for a repaint; painting reads
 * that flag, the checked state and the two texts. The fonts and offsets of the painting are
 * repeated in the size hint, so the two have to change together.
 */
#include "TolvanUI/views/design/buttons/PickRow.h"

#include <QPainter>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

PickRow::PickRow(const QString& title, const std::optional<QString>& detail, QWidget* parent)
    : QAbstractButton(parent), detail_(detail) {
    setText(title);
    setCheckable(true);
    setFixedHeight(22);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // toggled fires only on a change, so a row that was never checked keeps an empty description.
    connect(this, &QAbstractButton::toggled, this,
            [this](bool on) { setAccessibleDescription(on ? QStringLiteral("selected") : QString()); });
}

QSize PickRow::sizeHint() const {
    // 14 + 6 is the 20 pixels where the painted title starts, and 8 is the gap before the detail.
    // A title 100 wide with a detail 30 wide asks for 158; painting then leaves the title 20 to
    // 120, exactly its 100.
    int width = 14 + 6 + QFontMetrics(PartPaint::font(12)).horizontalAdvance(text()) + 8;
    if (detail_) width += QFontMetrics(PartPaint::font(11, QFont::Normal, true)).horizontalAdvance(*detail_);
    return {width, 22};
}

void PickRow::enterEvent(QEnterEvent*) {
    hovering_ = true;
    update();
}

void PickRow::leaveEvent(QEvent*) {
    hovering_ = false;
    update();
}

void PickRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = PartTone::isDark(this);
    // The highlight reaches past the row; the row's parent leaves room for it.
    PartPaint::rowHighlight(painter, rect(), false, hovering_, 0, 0, dark);
    // Dividing by 2.0 keeps the half pixel: in a 22-pixel row the box starts at 5.5.
    const QRectF box(1, (height() - 11) / 2.0, 11, 11);
    if (isChecked()) {
        PartPaint::fillRounded(painter, box, 2.5, PartTone::color(PartTone::Accent, dark));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PartTone::color(PartTone::Panel, dark), 1.6));
        painter.drawPolyline(QPolygonF(
            {box.topLeft() + QPointF(2.5, 5.5), box.topLeft() + QPointF(4.5, 8), box.topLeft() + QPointF(8.5, 3)}));
    } else {
        PartPaint::strokeRoundedInside(painter, box, 2.5, PartTone::color(PartTone::Muted, dark));
    }
    painter.setFont(PartPaint::font(12));
    painter.setPen(PartTone::color(PartTone::Text, dark));
    double right = width();
    if (detail_) {
        // The saved state brings back the title's font and pen after the detail has used its own.
        painter.save();
        painter.setFont(PartPaint::font(11, QFont::Normal, true));
        painter.setPen(PartTone::color(PartTone::Muted, dark));
        const double w = painter.fontMetrics().horizontalAdvance(*detail_);
        painter.drawText(QRectF(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, *detail_);
        right -= w + 8;
        painter.restore();
    }
    // The detail keeps its full width and the title gives way. The clamp stops a very wide detail
    // from making the title's width negative.
    const QRectF title(20, 0, std::max(0.0, right - 20), height());
    painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(title.width())));
}

}  // namespace tolvan::ui
