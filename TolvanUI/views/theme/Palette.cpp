/*
 * Converts palette values into Qt colours, with the role, kind and lane lookups all ending in
 * toColor(). The light or dark choice is derived from a window colour on each call and not stored.
 */
#include "TolvanUI/views/theme/Palette.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace tolvan::ui {

QColor Palette::toColor(PaletteValue value) {
    // Unpacks red, green and blue from high to low bits: 0x336699 gives 51, 102, 153.
    QColor color((value.rgb >> 16) & 0xFF, (value.rgb >> 8) & 0xFF, value.rgb & 0xFF);
    color.setAlphaF(static_cast<float>(value.opacity));
    return color;
}

QColor Palette::color(PaletteRole role, bool dark) { return toColor(PaletteColors::value(role, dark)); }

QColor Palette::color(PaletteRole role, const QWidget* widget) { return color(role, isDark(widget)); }

QColor Palette::kindColor(CardKind kind, bool dark) { return color(PaletteColors::kindRole(kind), dark); }

QColor Palette::laneColor(int lane, bool dark) { return toColor(PaletteColors::laneColor(lane, dark)); }

bool Palette::isDark(const QWidget* widget) {
    // A null widget falls back to the application's palette.
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor Palette::withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

}  // namespace tolvan::ui
