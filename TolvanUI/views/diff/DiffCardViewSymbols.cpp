/*
 * Draws a small set of named icons from vector strokes and passes other names on to the card
 * header's and the deck's symbols. A table maps a name to its drawing; the layer pairs a test on
 * that table with a painter that reads it. The icon button and the label symbol both paint through
 * the same layered call, so a new table entry reaches both.
 */
#include "TolvanUI/views/diff/DiffCardViewSymbols.h"

#include <functional>
#include <map>

#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/SymbolGrid.h"

namespace tolvan::ui {
namespace {

using DiffGrid = SymbolGrid;
using DiffDrawing = std::function<void(DiffGrid&)>;

// Built on the first call and kept for the rest of the run. The name is the key for both the test
// and the drawing, so adding an entry here is enough to make it drawable.
const std::map<QString, DiffDrawing>& diffDrawings() {
    static const std::map<QString, DiffDrawing> drawings = {
        {QStringLiteral("arrow.left.arrow.right"),
         [](DiffGrid& g) {
             g.stroke(1.3);
             g.line(2.5, 5.5, 13.5, 5.5);
             g.polyline({{11, 3}, {13.5, 5.5}, {11, 8}});
             // The lower arrow is the upper one turned half a circle about (8, 8): its tip (13.5,
             // 5.5) becomes (2.5, 10.5).
             g.line(2.5, 10.5, 13.5, 10.5);
             g.polyline({{5, 8}, {2.5, 10.5}, {5, 13}});
         }},
        {QStringLiteral("rectangle.compress.vertical"),
         [](DiffGrid& g) {
             g.stroke(1.3);
             g.roundRect(2, 6, 12, 4, 1.5);
             // The tips at y 4 and y 12 stop 2 units short of the box, which spans y 6 to 10.
             g.polyline({{5.5, 1.5}, {8, 4}, {10.5, 1.5}});
             g.polyline({{5.5, 14.5}, {8, 12}, {10.5, 14.5}});
         }},
        {QStringLiteral("arrow.up.forward.square"),
         [](DiffGrid& g) {
             g.stroke(1.3);
             g.roundRect(2, 2, 12, 12, 3);
             g.line(5.5, 10.5, 10.5, 5.5);
             g.polyline({{6.5, 5.5}, {10.5, 5.5}, {10.5, 9.5}});
         }},
        {QStringLiteral("doc.on.doc"),
         [](DiffGrid& g) {
             g.stroke(1.2);
             g.roundRect(5, 4.5, 8.5, 10, 1.5);
             // The back sheet is left open where the front one lies over it: the line ends at x 3
             // and at y 2.5, clear of the front sheet's left edge at 5 and top edge at 4.5.
             g.polyline({{3, 11.5}, {2.5, 11.5}, {2.5, 1.5}, {9.5, 1.5}, {9.5, 2.5}});
         }},
        {QStringLiteral("person.text.rectangle"),
         [](DiffGrid& g) {
             g.stroke(1.2);
             g.roundRect(1.5, 3, 13, 10, 2);
             g.dot(5, 7, 1.3);
             g.line(3.5, 10.5, 6.5, 10.5);
             g.line(8.5, 6.5, 12.5, 6.5);
             g.line(8.5, 9.5, 12.5, 9.5);
         }},
        {QStringLiteral("laptopcomputer"),
         [](DiffGrid& g) {
             g.stroke(1.2);
             g.roundRect(3, 3, 10, 7.5, 1);
             g.line(1, 13, 15, 13);
         }},
    };
    return drawings;
}

}  // namespace

bool DiffCardViewSymbols::draws(const QString& name) { return diffDrawings().count(name) > 0; }

SymbolLayer DiffCardViewSymbols::layer() {
    return {&DiffCardViewSymbols::draws,
            [](QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
                // `at` throws for a name the table lacks, so this painter may run only for names
                // that `draws` accepts.
                SymbolGrid::draw(painter, box, color, diffDrawings().at(name));
            }};
}

void DiffCardViewSymbols::paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
    IconSet::paintLayered({layer(), CardViewSymbols::layer(), DeckSymbols::layer()}, painter, box, name, color);
}

void DiffCardViewIconButton::paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) {
    DiffCardViewSymbols::paint(painter, box, symbol(), color);
}

DiffCardViewSymbol::DiffCardViewSymbol(QString symbol, PaletteRole role, int side, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), role_(role) {
    setFixedSize(side, side);
    // Mouse events pass through to the widget underneath, so the symbol does not block clicks on
    // its row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DiffCardViewSymbol::setSymbol(const QString& symbol, PaletteRole role) {
    // Callers may set the same values on every refresh; only a real change asks for a repaint.
    if (symbol_ == symbol && role_ == role) return;
    symbol_ = symbol;
    role_ = role;
    update();
}

void DiffCardViewSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is looked up at each paint, so a new look needs a repaint but no stored colour to
    // update.
    DiffCardViewSymbols::paint(painter, QRectF(rect()), symbol_, Palette::color(role_, this));
}

}  // namespace tolvan::ui
