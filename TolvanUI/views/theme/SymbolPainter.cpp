/*
 * Turns a symbol name into strokes and fills laid out in units of one sixteenth of the box's
 * width. paint sets a stroking pen with no brush, and antenna, triangle and device draw with
 * whatever it set, while the filled symbols replace both. A name that paint does not match goes on
 * to device, whose last branch draws a screen on a stand, so an unknown name still shows
 * something. icon runs the same drawing into a pixmap.
 */
#include "TolvanUI/views/theme/SymbolPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tolvan::ui {
namespace {

void antenna(QPainter& p, const QRectF& r, bool slashed) {
    const QPointF c = r.center();
    const qreal u = r.width() / 16.0;
    p.drawEllipse(c, 1.2 * u, 1.2 * u);
    for (int ring = 1; ring <= 2; ++ring) {
        // Radii of 5.3 and 8.1 units for the two rings.
        const qreal radius = (2.5 + 2.8 * ring) * u;
        const QRectF arc(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this spans -40 to 40 degrees on the right; the next call mirrors it from 140 to 220 on
        // the left.
        p.drawArc(arc, -40 * 16, 80 * 16);
        p.drawArc(arc, 140 * 16, 80 * 16);
    }
    if (slashed) p.drawLine(QPointF(r.left() + 2 * u, r.top() + 2 * u), QPointF(r.right() - 2 * u, r.bottom() - 2 * u));
}

void triangle(QPainter& p, const QRectF& r) {
    const qreal u = r.width() / 16.0;
    QPainterPath path;
    path.moveTo(r.center().x(), r.top() + 1.5 * u);
    path.lineTo(r.right() - 1 * u, r.bottom() - 2 * u);
    path.lineTo(r.left() + 1 * u, r.bottom() - 2 * u);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(r.center().x(), r.top() + 6 * u), QPointF(r.center().x(), r.top() + 10 * u));
    // A point takes the pen's width and round cap, so this shows as a dot as thick as the strokes.
    p.drawPoint(QPointF(r.center().x(), r.top() + 12 * u));
}

void device(QPainter& p, const QRectF& r, const QString& name) {
    const qreal u = r.width() / 16.0;
    if (name == QLatin1String("ipad")) {
        p.drawRoundedRect(QRectF(r.left() + 2.5 * u, r.top() + 1 * u, 11 * u, 14 * u), 1.5 * u, 1.5 * u);
    } else if (name == QLatin1String("iphone")) {
        p.drawRoundedRect(QRectF(r.left() + 4.5 * u, r.top() + 1 * u, 7 * u, 14 * u), 1.5 * u, 1.5 * u);
    } else if (name == QLatin1String("laptopcomputer")) {
        p.drawRoundedRect(QRectF(r.left() + 2.5 * u, r.top() + 3 * u, 11 * u, 8 * u), 1 * u, 1 * u);
        p.drawLine(QPointF(r.left() + 0.5 * u, r.top() + 13 * u), QPointF(r.right() - 0.5 * u, r.top() + 13 * u));
    } else if (name == QLatin1String("server.rack")) {
        // Two stacked units starting at 2 and 9, with their dots at mid-height, 4.5 and 11.5.
        for (const qreal top : {2.0, 9.0}) {
            p.drawRoundedRect(QRectF(r.left() + 1.5 * u, r.top() + top * u, 13 * u, 5 * u), 1 * u, 1 * u);
            p.drawPoint(QPointF(r.left() + 4 * u, r.top() + (top + 2.5) * u));
        }
    } else {
        p.drawRoundedRect(QRectF(r.left() + 1.5 * u, r.top() + 2 * u, 13 * u, 9 * u), 1 * u, 1 * u);
        p.drawLine(QPointF(r.center().x(), r.top() + 11 * u), QPointF(r.center().x(), r.top() + 14 * u));
        p.drawLine(QPointF(r.left() + 5 * u, r.top() + 14 * u), QPointF(r.right() - 5 * u, r.top() + 14 * u));
    }
}

}  // namespace

void SymbolPainter::paint(QPainter& p, const QRectF& r, const QString& name, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // One twelfth of the width but at least 1: a 24 wide box gets a pen of 2, while a 10 wide one
    // would get 0.83 and is raised to 1.
    QPen pen(color, std::max<qreal>(1.0, r.width() / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal u = r.width() / 16.0;
    // Matches by prefix, so every antenna variant shares one drawing; only the ".slash" ending
    // changes it.
    if (name.startsWith(QLatin1String("antenna"))) {
        antenna(p, r, name.endsWith(QLatin1String(".slash")));
    } else if (name == QLatin1String("exclamationmark.triangle")) {
        triangle(p, r);
    } else if (name == QLatin1String("circle.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Takes half the width and half the height separately, so in a box that is not square this
        // becomes an ellipse filling it.
        p.drawEllipse(r.center(), r.width() / 2.0, r.height() / 2.0);
    } else if (name == QLatin1String("checkmark.circle.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(r.center(), 7 * u, 7 * u);
        // The tick is white whatever colour was asked for, to stand out from the disc filled with
        // that colour.
        p.setPen(QPen(Qt::white, 1.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath check;
        check.moveTo(r.left() + 4.5 * u, r.top() + 8.5 * u);
        check.lineTo(r.left() + 7 * u, r.top() + 11 * u);
        check.lineTo(r.left() + 11.5 * u, r.top() + 5.5 * u);
        p.drawPath(check);
    } else if (name == QLatin1String("ellipsis")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (const qreal x : {3.5, 8.0, 12.5})
            p.drawEllipse(QPointF(r.left() + x * u, r.center().y()), 1.3 * u, 1.3 * u);
    } else if (name == QLatin1String("qrcode")) {
        for (const QPointF corner : {QPointF(1.5, 1.5), QPointF(9.5, 1.5), QPointF(1.5, 9.5)})
            p.drawRect(QRectF(r.left() + corner.x() * u, r.top() + corner.y() * u, 5 * u, 5 * u));
        p.drawPoint(QPointF(r.left() + 12 * u, r.top() + 12 * u));
    } else {
        device(p, r, name);
    }
    p.restore();
}

QIcon SymbolPainter::icon(const QString& name, const QColor& color, int size, qreal scale) {
    QPixmap pixmap(QSize(size, size) * scale);
    // Set before painting, so paint can work in logical pixels: size 16 at scale 2 makes a 32 x 32
    // pixmap drawn on as 0 to 16.
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's contents are undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), name, color);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace tolvan::ui
