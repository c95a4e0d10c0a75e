/*
 * Paints up to two flat rectangles, the fill and then the strip over it; the setters only store
 * values and ask for a repaint when something changed.
 */
#include "TolvanUI/views/merge/FileMergeCell.h"

#include <QPainter>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

FileMergeCell::FileMergeCell(QWidget* parent) : QWidget(parent) {}

FileMergeCell* FileMergeCell::divider(PaletteRole role, Qt::Orientation along, QWidget* parent) {
    auto* line = new FileMergeCell(parent);
    line->setFill(Fill{role, 1.0});
    if (along == Qt::Horizontal) {
        line->setFixedHeight(1);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        line->setFixedWidth(1);
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    return line;
}

void FileMergeCell::setFill(std::optional<Fill> fill) {
    if (fill_ == fill) return;
    fill_ = fill;
    update();
}

void FileMergeCell::setStrip(std::optional<Fill> fill, int width) {
    if (strip_ == fill && stripWidth_ == width) return;
    strip_ = fill;
    stripWidth_ = width;
    update();
}

void FileMergeCell::paintEvent(QPaintEvent*) {
    // With neither set nothing is drawn, so what lies behind the cell shows.
    if (!fill_ && !strip_) return;
    QPainter painter(this);
    const bool dark = Palette::isDark(this);
    if (fill_) painter.fillRect(rect(), Palette::withOpacity(Palette::color(fill_->role, dark), fill_->opacity));
    if (strip_ && stripWidth_ > 0) {
        const QColor colour = Palette::withOpacity(Palette::color(strip_->role, dark), strip_->opacity);
        // The leading edge is on the right in a right-to-left layout: a 3 px strip in a 200 px
        // cell starts at x = 197.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - stripWidth_ : 0;
        painter.fillRect(QRect(x, 0, stripWidth_, height()), colour);
    }
}

}  // namespace tolvan::ui
