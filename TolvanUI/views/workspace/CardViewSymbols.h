#pragma once
// The symbols of a card header's context chips and file actions that the
// shared icon set and the workspace's own symbols do not draw: the branch,
// the reader's book, the preview's eye, the wrap switch's two states, the
// discard arrow and the save tray. Simple one-colour vector shapes coloured
// at paint time; every other name goes on to the workspace's symbols. GUI
// thread only.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "TolvanUI/models/theme/PaletteColors.h"
#include "TolvanUI/views/workspace/DeckSymbols.h"

class QPainter;

namespace tolvan::ui {

struct CardViewSymbols {
    CardViewSymbols() = delete;
    static bool draws(const QString& name);
    // Any symbol name: these, the workspace's own, then the shared set.
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
    // These symbols as a layer over the workspace's.
    static SymbolLayer layer();
};

// A header button that draws the header's symbols too.
class CardViewIconButton : public DeckIconButton {
    Q_OBJECT
public:
    using DeckIconButton::DeckIconButton;

protected:
    void paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) override;
};

// A small symbol inside a chip, in the chip's secondary colour.
class CardViewChipSymbol : public QWidget {
    Q_OBJECT
public:
    CardViewChipSymbol(QString symbol, QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

}  // namespace tolvan::ui
