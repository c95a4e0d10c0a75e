/*
 * Draws two small marks as vector shapes in a single colour. Their sizes are fixed, so the box
 * only supplies a centre point. Each method saves and restores the painter, so a caller's pen,
 * brush and hints survive.
 */
#include "TolvanUI/views/repos/WorktreeSymbols.h"

#include <QPainter>
#include <QPainterPath>

namespace tolvan::ui {

// The active mark: a ring with a filled centre.
void WorktreeSymbols::paintActiveMark(QPainter& p, const QRectF& box, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    p.setPen(QPen(color, 1.1));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the radius, so the ring reaches 4.2 + 0.55 = 4.75 from the centre and
    // stays inside a 10 x 10 box.
    p.drawEllipse(c, 4.2, 4.2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, 2.2, 2.2);
    p.restore();
}

// An agent's mark: a large four-pointed star and a small one.
void WorktreeSymbols::paintSparkles(QPainter& p, const QRectF& box, const QColor& color) {
    // The control points lie near the centre, which bends the sides inwards; r = 4.2 gives w =
    // 1.176.
    auto star = [](QPointF c, double r) {
        QPainterPath path;
        const double w = r * 0.28;
        path.moveTo(c.x(), c.y() - r);
        path.quadTo(c.x() + w, c.y() - w, c.x() + r, c.y());
        path.quadTo(c.x() + w, c.y() + w, c.x(), c.y() + r);
        path.quadTo(c.x() - w, c.y() + w, c.x() - r, c.y());
        path.quadTo(c.x() - w, c.y() - w, c.x(), c.y() - r);
        return path;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QPointF c = box.center();
    p.drawPath(star(QPointF(c.x() - 0.8, c.y() + 0.8), 4.2));
    p.drawPath(star(QPointF(c.x() + 3.2, c.y() - 3.2), 1.9));
    p.restore();
}

}  // namespace tolvan::ui
