/*
 * Turns a symbol name into vector drawing in one given colour. paint() tries the table of drawings
 * first, then the single-character squares, then three names passed on to SymbolPainter, and at
 * last a lettered outline, so an unknown name still gives a visible mark. The drawings place their
 * shapes in grid units through the canvas, which makes them independent of the size of the box.
 * paintLayered() puts a view's own symbols in front of that chain, and icon() runs the chain into
 * a pixmap.
 */
#include "TolvanUI/views/theme/IconSet.h"

#include <functional>
#include <map>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "TolvanUI/views/theme/SymbolGrid.h"
#include "TolvanUI/views/theme/SymbolPainter.h"

namespace tolvan::ui {
namespace {

// Every drawing works on a 16-unit grid scaled into the box.
using SymbolCanvas = SymbolGrid;

using SymbolDrawing = std::function<void(SymbolCanvas&)>;

void drawFolder(SymbolCanvas& c) {
    c.stroke();
    QPainterPath folder;
    folder.moveTo(c.at(1.5, 4));
    folder.lineTo(c.at(6, 4));
    folder.lineTo(c.at(7.5, 5.5));
    folder.lineTo(c.at(14.5, 5.5));
    folder.lineTo(c.at(14.5, 13.5));
    folder.lineTo(c.at(1.5, 13.5));
    folder.closeSubpath();
    c.p.drawPath(folder);
}

// Shared by three names; only "doc" leaves out the text lines, so "doc.text" and "doc.plaintext"
// look the same. The slanted edge from (9.5, 1.5) to (12.5, 4.5) is the cut corner.
void drawDocument(SymbolCanvas& c, bool lines) {
    c.stroke();
    QPainterPath page;
    page.moveTo(c.at(3.5, 1.5));
    page.lineTo(c.at(9.5, 1.5));
    page.lineTo(c.at(12.5, 4.5));
    page.lineTo(c.at(12.5, 14.5));
    page.lineTo(c.at(3.5, 14.5));
    page.closeSubpath();
    c.p.drawPath(page);
    if (!lines) return;
    c.stroke(1.1);
    // All three lines lie below y 4.5, where the cut corner ends, so none of them runs into it.
    for (const qreal y : {7.0, 9.5, 12.0}) c.line(5.8, y, 10.2, y);
}

// A filled rounded square with a mark cut out of it, so the mark shows
// whatever lies behind the symbol.
void drawMarkedSquare(SymbolCanvas& c, const QPolygonF& mark) {
    // The mark arrives in painter coordinates, already mapped with c.at(), while the square is
    // mapped here. Callers that passed plain grid units would get a mark in the wrong place and
    // size.
    QPainterPath square;
    square.addRoundedRect(c.rect(1.5, 1.5, 13, 13), 3 * c.unit(), 3 * c.unit());
    QPainterPath line;
    line.addPolygon(mark);
    // A bare line has no area to subtract. The stroker turns it into an outline 1.8 units wide,
    // which can be cut from the square.
    QPainterPathStroker stroker;
    stroker.setWidth(1.8 * c.unit());
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    c.fill();
    c.p.drawPath(square.subtracted(stroker.createStroke(line)));
}

// Built on the first call and kept for the rest of the run, so later paints pay only for a lookup.
// Names must match exactly, including case. The drawings capture nothing and get all they need
// through the canvas, so one table serves every painter, box and colour. A name added here is
// found by hasSymbol() and paint() without further changes.
const std::map<QString, SymbolDrawing>& symbolDrawings() {
    static const std::map<QString, SymbolDrawing> drawings = {
        {QStringLiteral("sidebar.left"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(1.5, 2.5, 13, 11, 2);
             c.line(6, 2.5, 6, 13.5);
         }},
        {QStringLiteral("sidebar.right"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(1.5, 2.5, 13, 11, 2);
             c.line(10, 2.5, 10, 13.5);
         }},
        {QStringLiteral("magnifyingglass"),
         [](SymbolCanvas& c) {
             c.stroke(1.6);
             c.p.drawEllipse(c.rect(2, 2, 8.5, 8.5));
             c.line(9.5, 9.5, 14, 14);
         }},
        {QStringLiteral("plus"),
         [](SymbolCanvas& c) {
             c.stroke(1.6);
             c.line(8, 2.5, 8, 13.5);
             c.line(2.5, 8, 13.5, 8);
         }},
        {QStringLiteral("xmark"),
         [](SymbolCanvas& c) {
             c.stroke(1.6);
             c.line(3.5, 3.5, 12.5, 12.5);
             c.line(12.5, 3.5, 3.5, 12.5);
         }},
        {QStringLiteral("xmark.circle.fill"),
         [](SymbolCanvas& c) {
             // A filled disc with the cross cut out of it.
             QPainterPath disc;
             disc.addEllipse(c.rect(1.5, 1.5, 13, 13));
             QPainterPath cross;
             cross.moveTo(c.at(5.5, 5.5));
             cross.lineTo(c.at(10.5, 10.5));
             // A second moveTo() starts a new subpath, so the two bars of the cross are not joined
             // by a line between their ends.
             cross.moveTo(c.at(10.5, 5.5));
             cross.lineTo(c.at(5.5, 10.5));
             QPainterPathStroker stroker;
             stroker.setWidth(1.6 * c.unit());
             stroker.setCapStyle(Qt::RoundCap);
             c.fill();
             // The cross is a real hole, not a shape in a second colour, so the background shows
             // through it on any surface.
             c.p.drawPath(disc.subtracted(stroker.createStroke(cross)));
         }},
        {QStringLiteral("person"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.p.drawEllipse(c.rect(5, 1.5, 6, 6));
             QPainterPath body;
             body.moveTo(c.at(2, 14.5));
             // The two curves mirror each other around x 8 and meet at (8, 9) with level control
             // points, which makes the shoulders smooth there. The head ends at y 7.5, leaving a
             // gap of 1.5 units above them.
             body.cubicTo(c.at(2, 10), c.at(5, 9), c.at(8, 9));
             body.cubicTo(c.at(11, 9), c.at(14, 10), c.at(14, 14.5));
             body.closeSubpath();
             c.p.drawPath(body);
         }},
        {QStringLiteral("rectangle.stack"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(1.5, 5.5, 13, 9, 1.5);
             c.line(3.5, 3.5, 12.5, 3.5);
             c.line(5, 1.5, 11, 1.5);
         }},
        {QStringLiteral("rectangle.inset.filled"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(1.5, 2.5, 13, 11, 2);
             c.fill();
             // The inner block keeps 2.5 units from the frame on each side: for example 4 - 1.5 on
             // the left and 13.5 - 11 at the bottom.
             c.roundRect(4, 5, 8, 6, 1);
         }},
        {QStringLiteral("exclamationmark.triangle.fill"),
         [](SymbolCanvas& c) {
             c.fill();
             QPainterPath triangle;
             triangle.moveTo(c.at(8, 1.5));
             triangle.lineTo(c.at(15, 14.5));
             triangle.lineTo(c.at(1, 14.5));
             triangle.closeSubpath();
             triangle.addRect(c.rect(7.2, 5.5, 1.6, 5));
             triangle.addEllipse(c.rect(7.1, 11.4, 1.8, 1.8));
             // With the odd-even rule, a point inside the bar or the dot lies within two outlines
             // and stays unfilled, which cuts the exclamation mark out. The bar ends at y 10.5 and
             // the dot starts at 11.4; where holes overlapped, the overlap would be filled again.
             triangle.setFillRule(Qt::OddEvenFill);
             c.p.drawPath(triangle);
         }},
        {QStringLiteral("exclamationmark.triangle"),
         [](SymbolCanvas& c) {
             c.stroke();
             QPainterPath triangle;
             triangle.moveTo(c.at(8, 1.8));
             triangle.lineTo(c.at(14.6, 14));
             triangle.lineTo(c.at(1.4, 14));
             triangle.closeSubpath();
             c.p.drawPath(triangle);
             c.stroke(1.6);
             c.line(8, 6, 8, 9.6);
             // Switches from lines to filling for the dot; the triangle and the bar above it are
             // strokes.
             c.fill();
             c.p.drawEllipse(c.rect(7.1, 11, 1.8, 1.8));
         }},
        {QStringLiteral("chevron.right"),
         [](SymbolCanvas& c) {
             c.stroke(2.2);
             // QPainter is called directly here, so the points are mapped with c.at() first.
             // c.polyline(), used by other entries, is given plain grid points instead.
             c.p.drawPolyline(QPolygonF({c.at(5.5, 2.5), c.at(11, 8), c.at(5.5, 13.5)}));
         }},
        {QStringLiteral("eye"),
         [](SymbolCanvas& c) {
             c.stroke();
             QPainterPath lid;
             lid.moveTo(c.at(1, 8));
             // A quadratic curve passes only halfway towards its control point. From y 8 with the
             // control at 0.5 the upper lid peaks at (8 + 2 * 0.5 + 8) / 4 = 4.25, and the lower
             // one reaches 11.75, so the pupil from 5.6 to 10.4 fits between them.
             lid.quadTo(c.at(8, 0.5), c.at(15, 8));
             lid.quadTo(c.at(8, 15.5), c.at(1, 8));
             c.p.drawPath(lid);
             c.fill();
             c.p.drawEllipse(c.rect(5.6, 5.6, 4.8, 4.8));
         }},
        {QStringLiteral("pencil.slash"),
         [](SymbolCanvas& c) {
             c.stroke();
             QPainterPath pencil;
             pencil.moveTo(c.at(10.5, 2.5));
             pencil.lineTo(c.at(13.5, 5.5));
             pencil.lineTo(c.at(6, 13));
             pencil.lineTo(c.at(2.5, 13.5));
             pencil.lineTo(c.at(3, 10));
             pencil.closeSubpath();
             c.p.drawPath(pencil);
             c.line(1.5, 1.5, 14.5, 14.5);
         }},
        {QStringLiteral("doc"), [](SymbolCanvas& c) { drawDocument(c, false); }},
        {QStringLiteral("doc.text"), [](SymbolCanvas& c) { drawDocument(c, true); }},
        {QStringLiteral("doc.plaintext"), [](SymbolCanvas& c) { drawDocument(c, true); }},
        {QStringLiteral("note.text"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(2.5, 2.5, 11, 11, 2);
             c.stroke(1.1);
             for (const qreal y : {6.0, 8.5, 11.0}) c.line(5, y, 11, y);
         }},
        {QStringLiteral("folder"), [](SymbolCanvas& c) { drawFolder(c); }},
        {QStringLiteral("folder.badge.minus"),
         [](SymbolCanvas& c) {
             drawFolder(c);
             // Must follow drawFolder(), which calls stroke() itself and would replace this
             // setting.
             c.stroke(1.6);
             c.line(5.5, 9.5, 10.5, 9.5);
         }},
        {QStringLiteral("pin.fill"),
         [](SymbolCanvas& c) {
             c.fill();
             QPainterPath head;
             head.moveTo(c.at(5, 1.5));
             head.lineTo(c.at(11, 1.5));
             head.lineTo(c.at(10, 6));
             head.lineTo(c.at(12.5, 9));
             head.lineTo(c.at(3.5, 9));
             head.lineTo(c.at(6, 6));
             head.closeSubpath();
             c.p.drawPath(head);
             c.stroke(1.4);
             // The needle starts at y 9, the lower edge of the head, so the two parts join.
             c.line(8, 9, 8, 14.5);
         }},
        {QStringLiteral("arrow.up.right.square"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(2, 2, 12, 12, 2);
             c.line(5.5, 10.5, 10.5, 5.5);
             c.polyline({QPointF(6.5, 5.5), QPointF(10.5, 5.5), QPointF(10.5, 9.5)});
         }},
        {QStringLiteral("tablecells"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(1.5, 2.5, 13, 11, 1.5);
             c.stroke(1.1);
             // The row lines split the height of 11 units into nearly equal parts: 3.7, 3.7 and
             // 3.6. The columns below are 4.5, 4 and 4.5 wide.
             c.line(1.5, 6.2, 14.5, 6.2);
             c.line(1.5, 9.9, 14.5, 9.9);
             c.line(6, 2.5, 6, 13.5);
             c.line(10, 2.5, 10, 13.5);
         }},
        {QStringLiteral("terminal"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(1.5, 2.5, 13, 11, 2);
             c.line(4.5, 6, 6.5, 8);
             c.line(6.5, 8, 4.5, 10);
             c.line(8, 10.5, 11.5, 10.5);
         }},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.line(5, 4.5, 1.5, 8);
             c.line(1.5, 8, 5, 11.5);
             c.line(11, 4.5, 14.5, 8);
             c.line(14.5, 8, 11, 11.5);
             c.line(9.3, 3.5, 6.7, 12.5);
         }},
        {QStringLiteral("plus.forwardslash.minus"),
         [](SymbolCanvas& c) {
             c.stroke(1.3);
             c.line(4.5, 2, 4.5, 7);
             c.line(2, 4.5, 7, 4.5);
             c.line(11.5, 3, 4.5, 13);
             c.line(9.5, 11.5, 14, 11.5);
         }},
        {QStringLiteral("clock.arrow.circlepath"),
         [](SymbolCanvas& c) {
             c.stroke();
             // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock.
             // Starting at 120 and sweeping 300 degrees ends at 60, which leaves a 60 degree gap
             // centred on the top.
             c.p.drawArc(c.rect(2, 2, 12, 12), 120 * 16, 300 * 16);
             c.line(8, 5, 8, 8);
             c.line(8, 8, 10.5, 9.5);
             c.line(2.2, 3.5, 3.3, 6.2);
             c.line(3.3, 6.2, 5.9, 5.2);
         }},
        {QStringLiteral("cylinder"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.p.drawEllipse(c.rect(3, 1.5, 10, 3.5));
             // The sides start at y 3.25, the middle of the top ellipse (1.5 + 3.5 / 2), where it
             // is widest, so they meet its edge without a step.
             c.line(3, 3.25, 3, 12.5);
             c.line(13, 3.25, 13, 12.5);
             // Only the lower half of the bottom ellipse is drawn, from 180 degrees through the
             // lowest point to 360. Its middle is 10.75 + 1.75 = 12.5, exactly where the sides
             // end.
             c.p.drawArc(c.rect(3, 10.75, 10, 3.5), 180 * 16, 180 * 16);
         }},
        {QStringLiteral("arrow.branch"),
         [](SymbolCanvas& c) {
             c.stroke(1.3);
             c.line(5, 2, 5, 14);
             c.p.drawEllipse(c.rect(9.5, 2.5, 3, 3));
             QPainterPath bend;
             bend.moveTo(c.at(11, 5.5));
             // Runs from the lowest point of the small circle at (11, 5.5) to the vertical line at
             // x 5.
             bend.quadTo(c.at(11, 10), c.at(5, 11));
             c.p.drawPath(bend);
         }},
        {QStringLiteral("chevron.up.chevron.down"),
         [](SymbolCanvas& c) {
             c.stroke(1.5);
             c.line(4.5, 6, 8, 2.5);
             c.line(8, 2.5, 11.5, 6);
             c.line(4.5, 10, 8, 13.5);
             c.line(8, 13.5, 11.5, 10);
         }},
        {QStringLiteral("gearshape"),
         [](SymbolCanvas& c) {
             c.stroke(1.3);
             c.p.drawEllipse(c.rect(3.5, 3.5, 9, 9));
             c.p.drawEllipse(c.rect(6.5, 6.5, 3, 3));
             c.stroke(2);
             c.line(8, 1, 8, 3);
             c.line(8, 13, 8, 15);
             c.line(1, 8, 3, 8);
             c.line(13, 8, 15, 8);
         }},
        {QStringLiteral("photo"),
         [](SymbolCanvas& c) {
             c.stroke();
             c.roundRect(1.5, 2.5, 13, 11, 2);
             c.p.drawEllipse(c.rect(4, 4.5, 2.5, 2.5));
             c.line(2, 12.5, 6.5, 8.5);
             c.line(6.5, 8.5, 9, 11);
             c.line(9, 11, 11, 9);
             c.line(11, 9, 14, 12);
         }},
        {QStringLiteral("curlybraces"),
         [](SymbolCanvas& c) {
             c.stroke(1.3);
             for (const int side : {-1, 1}) {
                 // The right brace mirrors the left around x 8, so each pair of values adds up to
                 // 16: 6 and 10, 4.5 and 11.5, 2.5 and 13.5. Changing one value of a pair makes
                 // the braces uneven.
                 const qreal x0 = side < 0 ? 6 : 10;
                 const qreal x1 = side < 0 ? 4.5 : 11.5;
                 const qreal tip = side < 0 ? 2.5 : 13.5;
                 QPainterPath brace;
                 brace.moveTo(c.at(x0, 2));
                 brace.quadTo(c.at(x1, 2), c.at(x1, 4.5));
                 brace.lineTo(c.at(x1, 6.5));
                 // This curve and the next share the control point (x1, 8), so the brace runs out
                 // to its tip and back symmetrically.
                 brace.quadTo(c.at(x1, 8), c.at(tip, 8));
                 brace.quadTo(c.at(x1, 8), c.at(x1, 9.5));
                 brace.lineTo(c.at(x1, 11.5));
                 brace.quadTo(c.at(x1, 14), c.at(x0, 14));
                 c.p.drawPath(brace);
             }
         }},
        {QStringLiteral("arrow.clockwise"),
         [](SymbolCanvas& c) {
             c.stroke(1.4);
             // Starts at 100 degrees and sweeps 290 to end at 30, leaving a 70 degree gap at the
             // upper right, where the arrowhead sits.
             c.p.drawArc(c.rect(2.5, 2.5, 11, 11), 100 * 16, 290 * 16);
             c.line(9, 1.5, 11.5, 3.5);
             c.line(11.5, 3.5, 9.5, 6);
         }},
        {QStringLiteral("checkmark"),
         [](SymbolCanvas& c) {
             c.stroke(1.8);
             c.polyline({{3, 8.5}, {6.5, 12}, {13, 4.5}});
         }},
        {QStringLiteral("chevron.down"),
         [](SymbolCanvas& c) {
             c.stroke(2.2);
             c.p.drawPolyline(QPolygonF({c.at(2.5, 5.5), c.at(8, 11), c.at(13.5, 5.5)}));
         }},
        {QStringLiteral("square"),
         [](SymbolCanvas& c) {
             c.stroke(1.3);
             c.roundRect(2, 2, 12, 12, 3);
         }},
        {QStringLiteral("checkmark.square.fill"),
         [](SymbolCanvas& c) {
             // The points go through c.at() here because drawMarkedSquare() expects painter
             // coordinates.
             drawMarkedSquare(c, {c.at(4.5, 8.3), c.at(7, 10.8), c.at(11.5, 5.5)});
         }},
        {QStringLiteral("minus.square.fill"),
         [](SymbolCanvas& c) {
             drawMarkedSquare(c, {c.at(4.5, 8), c.at(11.5, 8)});
         }},
        {QStringLiteral("line.3.horizontal.decrease"),
         [](SymbolCanvas& c) {
             c.stroke(1.5);
             c.line(2, 4, 14, 4);
             c.line(4.5, 8, 11.5, 8);
             c.line(6.5, 12, 9.5, 12);
         }},
        {QStringLiteral("square.fill"),
         [](SymbolCanvas& c) {
             c.fill();
             c.roundRect(1.5, 1.5, 13, 13, 3);
         }},
        {QStringLiteral("arrow.turn.up.left"),
         [](SymbolCanvas& c) {
             c.stroke(1.4);
             QPainterPath turn;
             turn.moveTo(c.at(13, 14));
             turn.lineTo(c.at(13, 9));
             turn.quadTo(c.at(13, 6), c.at(10, 6));
             turn.lineTo(c.at(3, 6));
             c.p.drawPath(turn);
             c.line(3, 6, 6.5, 2.5);
             c.line(3, 6, 6.5, 9.5);
         }},
    };
    return drawings;
}

// "w.square.fill": one lower-case ASCII letter or digit before ".square.fill".
bool isCharacterSquare(const QString& name) {
    // The suffix has 12 characters, so a length of 13 leaves exactly one in front of it.
    // "w.square.fill" passes; "10.square.fill" has 14 and does not. The length test also keeps
    // front() from running on an empty string.
    if (name.size() != 13 || !name.endsWith(QLatin1String(".square.fill"))) return false;
    const char16_t c = name.front().unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The square in the colour at 14 %, its character upper-cased in the colour.
void paintCharacterSquare(QPainter& painter, const QRectF& box, QChar character, const QColor& color) {
    SymbolCanvas c{painter, box, color};
    painter.setPen(Qt::NoPen);
    QColor wash = color;
    // Scales the colour's own opacity instead of replacing it: a colour at 0.5 gives a wash at
    // 0.07.
    wash.setAlphaF(color.alphaF() * 0.14);
    painter.setBrush(wash);
    c.roundRect(1.5, 1.5, 13, 13, 3);
    QFont font = painter.font();
    // Ten of the sixteen grid units, so 10 px in a 16 px square box. The lower bound keeps the
    // size positive in tiny boxes, since setPixelSize() does not accept 0.
    font.setPixelSize(qMax(1, qRound(c.unit() * 10)));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    // The wash was drawn without a pen, so the pen has to be set again or the character would not
    // show.
    painter.setPen(color);
    painter.drawText(c.rect(1.5, 1.5, 13, 13), Qt::AlignCenter, QString(character.toUpper()));
}

}  // namespace

// Names that would only reach the lettered fallback give false, so a caller can tell a real
// drawing from a placeholder.
bool IconSet::hasSymbol(const QString& name) { return symbolDrawings().count(name) > 0 || isCharacterSquare(name); }

void IconSet::paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
    // Drawings change the pen, brush, font and render hints freely; save() and the restore() at
    // the end keep that from the caller. Every branch must therefore run on to the end without an
    // early return.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& drawings = symbolDrawings();
    if (const auto it = drawings.find(name); it != drawings.end()) {
        SymbolCanvas canvas{painter, box, color};
        it->second(canvas);
    } else if (isCharacterSquare(name)) {
        paintCharacterSquare(painter, box, name.front(), color);
    } else if (name == QLatin1String("circle.fill") || name == QLatin1String("checkmark.circle.fill") ||
               name == QLatin1String("ellipsis")) {
        SymbolPainter::paint(painter, box, name, color);
    } else {
        // Unknown names still show something of the right size and colour.
        const qreal side = qMin(box.width(), box.height());
        // Centres the largest square that fits, so an oblong box does not stretch the mark: a box
        // of 30 by 20 gives a side of 20, set in by 5 at left and right.
        const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        painter.setPen(QPen(color, side / 12));
        painter.setBrush(Qt::NoBrush);
        // All measures follow the side: at 24 px the pen is 2 px, the inset 2.4 px and the corner
        // radius 4 px.
        painter.drawRoundedRect(square.adjusted(side / 10, side / 10, -side / 10, -side / 10), side / 6, side / 6);
        QFont font = painter.font();
        // Below 2 px the half side is cut to 0, which is no valid pixel size, hence the minimum of
        // 1.
        font.setPixelSize(qMax(1, int(side * 0.5)));
        font.setBold(true);
        painter.setFont(font);
        // For an empty name left(1) is empty too, and only the outline appears.
        painter.drawText(square, Qt::AlignCenter, name.left(1).toUpper());
    }
    painter.restore();
}

// The order of the layers decides: when two draw the same name, the earlier one hides the later.
// An empty list goes straight to paint().
void IconSet::paintLayered(std::initializer_list<SymbolLayer> layers, QPainter& painter, const QRectF& box,
                           const QString& name, const QColor& color) {
    for (const SymbolLayer& layer : layers) {
        if (layer.draws(name)) {
            // Unlike paint(), this step adds no save() and restore(), so painter state that a
            // layer leaves changed reaches the caller.
            layer.paint(painter, box, name, color);
            return;
        }
    }
    paint(painter, box, name, color);
}

// The colour is baked into the pixels, so an icon does not follow a theme change and has to be
// made again. With size 16 and scale 2 the pixmap has 32 by 32 pixels.
QIcon IconSet::icon(const QString& name, const QColor& color, int size, qreal scale) {
    QPixmap pixmap(QSize(size, size) * scale);
    // Set before the painter opens, so drawing uses logical units: the box below stays 16 wide
    // while 32 pixels are filled.
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap has undefined content; without this, stray pixels could show around the symbol.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), name, color);
    // Ends painting before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace tolvan::ui
