/*
 * Strokes a three-point chevron with the caller's painter, whose pen and brush stay changed
 * afterwards.
 */
#include "TolvanUI/views/sidebar/FoldChevron.h"

#include <QPainter>
#include <QPainterPath>

namespace tolvan::ui {

void paintFoldChevron(QPainter& painter, const QRect& frame, bool open, const QColor& color) {
    QPainterPath path;
    // QRectF gives the exact middle: a 16 by 16 frame at the origin yields 8, 8, where
    // QRect::center() would yield 7, 7.
    const QPointF c = QRectF(frame).center();
    if (open) {
        path.moveTo(c.x() - 3.5, c.y() - 1.5);
        path.lineTo(c.x(), c.y() + 2);
        path.lineTo(c.x() + 3.5, c.y() - 1.5);
    } else {
        path.moveTo(c.x() - 1.5, c.y() - 3.5);
        path.lineTo(c.x() + 2, c.y());
        path.lineTo(c.x() - 1.5, c.y() + 3.5);
    }
    painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}  // namespace tolvan::ui
