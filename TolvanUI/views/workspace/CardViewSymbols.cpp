/*
 * Maps symbol names to small drawing functions written in grid units, which g.at() turns into
 * painter points. draws() tells whether a name is in the map, and layer() pairs that test with the
 * drawing. paint() places this layer ahead of the workspace's, and both the header button and the
 * chip symbol draw through it, so a new map entry reaches both.
 */
#include "TolvanUI/views/workspace/CardViewSymbols.h"

#include <functional>
#include <map>

#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/SymbolGrid.h"

namespace tolvan::ui {
namespace {

using HeaderGrid = SymbolGrid;

using HeaderDrawing = std::function<void(HeaderGrid&)>;

// Built on the first call and kept until the program ends. Names must match exactly, including
// case.
const std::map<QString, HeaderDrawing>& headerDrawings() {
    static const std::map<QString, HeaderDrawing> drawings = {
        {QStringLiteral("arrow.triangle.branch"),
         [](HeaderGrid& g) {
             g.stroke(1.3);
             g.line(5, 13, 5, 3);
             QPainterPath fork;
             // The side branch leaves the trunk at (5, 9) and ends at (11, 4.5), the tip of the
             // second arrowhead below.
             fork.moveTo(g.at(5, 9));
             fork.cubicTo(g.at(5, 6.5), g.at(11, 7.5), g.at(11, 4.5));
             g.p.drawPath(fork);
             g.polyline({{3, 5}, {5, 3}, {7, 5}});
             g.polyline({{9, 6.5}, {11, 4.5}, {13, 6.5}});
         }},
        {QStringLiteral("book"),
         [](HeaderGrid& g) {
             g.stroke(1.2);
             QPainterPath pages;
             pages.moveTo(g.at(8, 4));
             pages.cubicTo(g.at(6, 2.5), g.at(3.5, 2.5), g.at(1.5, 3.2));
             pages.lineTo(g.at(1.5, 13));
             pages.cubicTo(g.at(3.5, 12.3), g.at(6, 12.3), g.at(8, 13.8));
             pages.cubicTo(g.at(10, 12.3), g.at(12.5, 12.3), g.at(14.5, 13));
             pages.lineTo(g.at(14.5, 3.2));
             pages.cubicTo(g.at(12.5, 2.5), g.at(10, 2.5), g.at(8, 4));
             // The outline is back at the top of the spine here, so this last line draws the spine
             // between the pages.
             pages.lineTo(g.at(8, 13.8));
             g.p.drawPath(pages);
         }},
        {QStringLiteral("eye"),
         [](HeaderGrid& g) {
             g.stroke(1.3);
             QPainterPath lid;
             lid.moveTo(g.at(1, 8));
             // The curve reaches only halfway to its control point: from y 8 towards 0.5 it peaks
             // at (8 + 2 * 0.5 + 8) / 4 = 4.25, and the lower lid bottoms out at 11.75.
             lid.quadTo(g.at(8, 0.5), g.at(15, 8));
             lid.quadTo(g.at(8, 15.5), g.at(1, 8));
             g.p.drawPath(lid);
             // Set after the lid is drawn; any earlier, the brush would fill the whole eye.
             g.p.setBrush(g.color);
             g.dot(8, 8, 2.2);
         }},
        {QStringLiteral("text.alignleft"),
         [](HeaderGrid& g) {
             g.stroke(1.4);
             g.line(2, 3.5, 14, 3.5);
             g.line(2, 6.5, 10, 6.5);
             g.line(2, 9.5, 14, 9.5);
             g.line(2, 12.5, 8, 12.5);
         }},
        {QStringLiteral("arrow.left.and.right.text.vertical"),
         [](HeaderGrid& g) {
             g.stroke(1.3);
             g.line(8, 2, 8, 14);
             g.line(1.5, 8, 6, 8);
             g.polyline({{3.5, 6}, {1.5, 8}, {3.5, 10}});
             g.line(10, 8, 14.5, 8);
             g.polyline({{12.5, 6}, {14.5, 8}, {12.5, 10}});
         }},
        {QStringLiteral("arrow.uturn.backward"),
         [](HeaderGrid& g) {
             g.stroke(1.4);
             QPainterPath turn;
             turn.moveTo(g.at(3, 6));
             turn.lineTo(g.at(10, 6));
             turn.cubicTo(g.at(15, 6), g.at(15, 13), g.at(10, 13));
             turn.lineTo(g.at(6, 13));
             g.p.drawPath(turn);
             g.polyline({{6, 2.5}, {2.5, 6}, {6, 9.5}});
         }},
        {QStringLiteral("square.and.arrow.down"),
         [](HeaderGrid& g) {
             g.stroke(1.3);
             // The tray's outline starts at x 5 and ends at x 11, leaving its top open for the
             // arrow.
             g.polyline({{5, 6}, {2.5, 6}, {2.5, 14.5}, {13.5, 14.5}, {13.5, 6}, {11, 6}});
             g.line(8, 1.5, 8, 10.5);
             g.polyline({{5, 7.5}, {8, 10.5}, {11, 7.5}});
         }},
    };
    return drawings;
}

}  // namespace

bool CardViewSymbols::draws(const QString& name) { return headerDrawings().count(name) > 0; }

SymbolLayer CardViewSymbols::layer() {
    // at() throws for a name not in the map, so the drawing half must run only for names that
    // draws() accepts.
    return {&CardViewSymbols::draws,
            [](QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
                SymbolGrid::draw(painter, box, color, headerDrawings().at(name));
            }};
}

void CardViewSymbols::paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
    IconSet::paintLayered({layer(), DeckSymbols::layer()}, painter, box, name, color);
}

void CardViewIconButton::paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) {
    CardViewSymbols::paint(painter, box, symbol(), color);
}

CardViewChipSymbol::CardViewChipSymbol(QString symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) {
    setFixedSize(11, 11);
}

// The colour is looked up on each paint, so a repaint after a palette change picks up the new one.
void CardViewChipSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CardViewSymbols::paint(painter, QRectF(rect()), symbol_, Palette::color(PaletteRole::Secondary, this));
}

}  // namespace tolvan::ui
