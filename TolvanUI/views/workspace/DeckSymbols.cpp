/*
 * Draws eight one-colour symbols as vector shapes on the theme's symbol grid. A name arrives
 * through DeckSymbols::paint, directly or from DeckIconButton, and goes to the icon set together
 * with the layer built here, which pairs the test draws() with the painter paintDeckSymbol. That
 * painter picks the shape by name and calls the matching helper or draws a short polyline itself.
 * The list in draws() and the branches of paintDeckSymbol must stay in step, since a listed name
 * without a branch paints nothing.
 */
#include "TolvanUI/views/workspace/DeckSymbols.h"

#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/SymbolGrid.h"

namespace tolvan::ui {
namespace {

// Shapes below are written in grid units, and this turns them into points of the box, so a symbol
// follows the box's size. Pen widths and corner radii are multiplied by deckUnit for the same
// reason.
QPointF deckAt(const QRectF& b, qreal x, qreal y) { return SymbolGrid::point(b, x, y); }
qreal deckUnit(const QRectF& b) { return SymbolGrid::unitOf(b); }

void deckFlag(QPainter& p, const QRectF& b, const QColor& c, bool filled) {
    QPainterPath cloth;
    cloth.moveTo(deckAt(b, 3.5, 2.5));
    cloth.lineTo(deckAt(b, 13, 2.5));
    cloth.lineTo(deckAt(b, 10.5, 6));
    cloth.lineTo(deckAt(b, 13, 9.5));
    cloth.lineTo(deckAt(b, 3.5, 9.5));
    cloth.closeSubpath();
    const qreal u = deckUnit(b);
    // The outline is stroked for the filled flag too, so both variants have the same outer size
    // and swapping them moves nothing.
    p.setPen(QPen(c, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(filled ? QBrush(c) : QBrush(Qt::NoBrush));
    p.drawPath(cloth);
    // The pole runs on from the cloth's lower edge at 9.5 down to 14.
    p.drawLine(deckAt(b, 3.5, 2.5), deckAt(b, 3.5, 14));
}

void deckHalves(QPainter& p, const QRectF& b, const QColor& c, bool right) {
    const qreal u = deckUnit(b);
    const QRectF frame(deckAt(b, 1.5, 3), deckAt(b, 14.5, 13));
    p.setPen(QPen(c, 1.3 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 2 * u, 2 * u);
    // Both blocks are 4 units wide and stand 2 units in from their side of the frame: 3.5 to 7.5
    // on the left, 8.5 to 12.5 on the right.
    const QRectF half =
        right ? QRectF(deckAt(b, 8.5, 5), deckAt(b, 12.5, 11)) : QRectF(deckAt(b, 3.5, 5), deckAt(b, 7.5, 11));
    // Without a pen the block keeps exactly the size of its rectangle.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(half, u, u);
}

void deckArrows(QPainter& p, const QRectF& b, const QColor& c, bool outward) {
    const qreal u = deckUnit(b);
    p.setPen(QPen(c, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Two diagonal arrows: out to the corners, or in towards the middle.
    const auto arrow = [&](QPointF from, QPointF to, QPointF headA, QPointF headB) {
        p.drawLine(from, to);
        p.drawPolyline(QPolygonF{headA, to, headB});
    };
    // In each pair the second arrow is the first one turned about (8, 8): the tip at (3, 13)
    // becomes (13, 3). Move both when changing one.
    if (outward) {
        arrow(deckAt(b, 7, 9), deckAt(b, 3, 13), deckAt(b, 3, 9), deckAt(b, 7, 13));
        arrow(deckAt(b, 9, 7), deckAt(b, 13, 3), deckAt(b, 9, 3), deckAt(b, 13, 7));
    } else {
        arrow(deckAt(b, 2.5, 13.5), deckAt(b, 6.5, 9.5), deckAt(b, 2.5, 9.5), deckAt(b, 6.5, 13.5));
        arrow(deckAt(b, 13.5, 2.5), deckAt(b, 9.5, 6.5), deckAt(b, 9.5, 2.5), deckAt(b, 13.5, 6.5));
    }
}

}  // namespace

bool DeckSymbols::draws(const QString& name) {
    static const QStringList names = {QStringLiteral("flag"),
                                      QStringLiteral("flag.fill"),
                                      QStringLiteral("rectangle.lefthalf.inset.filled"),
                                      QStringLiteral("rectangle.righthalf.inset.filled"),
                                      QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                      QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                      QStringLiteral("checkmark"),
                                      QStringLiteral("arrow.turn.down.right")};
    return names.contains(name);
}

namespace {

// One of the names draws() accepts.
void paintDeckSymbol(QPainter& p, const QRectF& b, const QString& name, const QColor& c) {
    // The branches change pen, brush and render hint, so the caller's painter state is saved here
    // and put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = deckUnit(b);
    if (name == QLatin1String("flag")) deckFlag(p, b, c, false);
    else if (name == QLatin1String("flag.fill")) deckFlag(p, b, c, true);
    else if (name == QLatin1String("rectangle.lefthalf.inset.filled")) deckHalves(p, b, c, false);
    else if (name == QLatin1String("rectangle.righthalf.inset.filled")) deckHalves(p, b, c, true);
    else if (name == QLatin1String("arrow.up.left.and.arrow.down.right")) deckArrows(p, b, c, true);
    else if (name == QLatin1String("arrow.down.right.and.arrow.up.left")) deckArrows(p, b, c, false);
    else if (name == QLatin1String("checkmark")) {
        p.setPen(QPen(c, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{deckAt(b, 3, 8.5), deckAt(b, 6.5, 12), deckAt(b, 13, 4)});
    } else if (name == QLatin1String("arrow.turn.down.right")) {
        p.setPen(QPen(c, 1.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{deckAt(b, 4, 2), deckAt(b, 4, 10), deckAt(b, 13, 10)});
        p.drawPolyline(QPolygonF{deckAt(b, 10, 7), deckAt(b, 13, 10), deckAt(b, 10, 13)});
    }
    p.restore();
}

}  // namespace

SymbolLayer DeckSymbols::layer() { return {&DeckSymbols::draws, &paintDeckSymbol}; }

void DeckSymbols::paint(QPainter& p, const QRectF& b, const QString& name, const QColor& c) {
    IconSet::paintLayered({layer()}, p, b, name, c);
}

void DeckIconButton::paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) {
    DeckSymbols::paint(painter, box, symbol(), color);
}

}  // namespace tolvan::ui
