#pragma once
// The symbols of a diff card's buttons that the card header's set does not
// draw: the swap arrows, collapse all, open as a card, copy, the blame
// chip's lines and the note row's computer. Simple one-colour vector shapes
// coloured at paint time; every other name goes on to the card header's
// symbols. GUI thread only.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "TolvanUI/views/workspace/CardViewSymbols.h"

class QPainter;

namespace tolvan::ui {

struct DiffCardViewSymbols {
    DiffCardViewSymbols() = delete;
    static bool draws(const QString& name);
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
    // These symbols as a layer over the card header's.
    static SymbolLayer layer();
};

// An icon button that draws the diff card's symbols too.
class DiffCardViewIconButton : public CardViewIconButton {
    Q_OBJECT
public:
    using CardViewIconButton::CardViewIconButton;

protected:
    void paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) override;
};

// A small symbol in a label's row, in a colour role of the palette.
class DiffCardViewSymbol : public QWidget {
    Q_OBJECT
public:
    DiffCardViewSymbol(QString symbol, PaletteRole role, int side, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, PaletteRole role);
    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    PaletteRole role_;
};

}  // namespace tolvan::ui
