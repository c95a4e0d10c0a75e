/*
 * Fills its whole rectangle with the palette's line colour, asked for at each paint rather than
 * stored.
 */
#include "TolvanUI/views/deck/CardRule.h"

#include <QPainter>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

CardRule::CardRule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

void CardRule::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::color(PaletteRole::Line, Palette::isDark(this)));
}

}  // namespace tolvan::ui
