#pragma once
// A small square button showing one symbol: a wash of the text colour at 7,
// 12 and 16 % when idle-hovered, hovered and pressed, 45 % opacity when
// disabled. Its tool tip is the help text as given; its accessible name and
// description come from that text ("Flag: Mark ... (Ctrl+D)." names it
// "Flag"). GUI thread only.

#include <optional>

#include <QAbstractButton>

#include "TolvanUI/models/theme/PaletteColors.h"

class QPainter;
class QRectF;
class QColor;

namespace tolvan::ui {

class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 22;

    IconButton(QString symbol, QString help, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    void setHelp(const QString& help);
    // The symbol's colour; none: the secondary text colour.
    void setTint(std::optional<PaletteRole> tint);
    std::optional<PaletteRole> tint() const { return tint_; }
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the symbol inside the wash; buttons with symbols of their own
    // override only this.
    virtual void paintSymbol(QPainter& painter, const QRectF& box, const QColor& color);
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString symbol_;
    std::optional<PaletteRole> tint_;
    bool hovered_ = false;
};

}  // namespace tolvan::ui
