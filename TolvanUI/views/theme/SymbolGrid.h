#pragma once
// Drawing a one-colour symbol on a 16 x 16 grid centred in its box, so every
// symbol table of the window draws with the same units and pen. GUI thread only.

#include <algorithm>
#include <initializer_list>

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

namespace tolvan::ui {

struct SymbolGrid {
    QPainter& p;
    QRectF box;
    QColor color;

    static qreal unitOf(const QRectF& box) { return std::min(box.width(), box.height()) / 16; }
    // A grid point of the box.
    static QPointF point(const QRectF& box, qreal x, qreal y) {
        const qreal side = std::min(box.width(), box.height());
        return QPointF(box.center().x() - side / 2 + x * side / 16, box.center().y() - side / 2 + y * side / 16);
    }

    qreal unit() const { return unitOf(box); }
    QPointF at(qreal x, qreal y) const { return point(box, x, y); }
    QRectF rect(qreal x, qreal y, qreal w, qreal h) const { return QRectF(at(x, y), at(x + w, y + h)); }
    void stroke(qreal width = 1.4) {
        p.setPen(QPen(color, width * unit(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    void fill() {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
    }
    void line(qreal x1, qreal y1, qreal x2, qreal y2) { p.drawLine(at(x1, y1), at(x2, y2)); }
    void roundRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
        p.drawRoundedRect(rect(x, y, w, h), r * unit(), r * unit());
    }
    void polyline(std::initializer_list<QPointF> grid) {
        QPolygonF points;
        for (const QPointF& g : grid) points << at(g.x(), g.y());
        p.drawPolyline(points);
    }
    void dot(qreal x, qreal y, qreal r) { p.drawEllipse(at(x, y), r * unit(), r * unit()); }

    // One drawing of a symbol table, antialiased, leaving the painter as it was.
    template <class Drawing>
    static void draw(QPainter& painter, const QRectF& box, const QColor& color, const Drawing& drawing) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolGrid grid{painter, box, color};
        drawing(grid);
        painter.restore();
    }
};

}  // namespace tolvan::ui
