#pragma once
// The window palette as Qt colours: each named colour resolved for the light
// or the dark look of the widget that paints it. Widgets read colours at
// paint time, so a theme change needs only a repaint. GUI thread only.

#include <QColor>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/theme/PaletteColors.h"

class QWidget;

namespace tolvan::ui {

struct Palette {
    Palette() = delete;

    static QColor toColor(PaletteValue value);
    static QColor color(PaletteRole role, bool dark);
    // Resolved against the look the widget shows now.
    static QColor color(PaletteRole role, const QWidget* widget);
    static QColor kindColor(CardKind kind, bool dark);
    static QColor laneColor(int lane, bool dark);
    // Dark when the widget's window colour is dark (the application palette
    // the theme controller set, or a palette a test gave the widget).
    static bool isDark(const QWidget* widget);
    // `color` at `opacity` times its own opacity.
    static QColor withOpacity(QColor color, double opacity);
};

}  // namespace tolvan::ui
