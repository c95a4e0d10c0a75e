#pragma once
// The colours the design-system parts draw with, each a light and a dark
// value resolved against the look of the widget that paints it (read at
// paint time, so a theme change needs only a repaint). The first eight are
// also the tones views outside the deck use for their own windows. GUI
// thread only.

#include <QColor>

#include "TolvanUI/models/cards/CardModel.h"

class QWidget;

namespace tolvan::ui {

class PartTone {
public:
    enum Role {
        Canvas,
        Panel,
        Text,
        Muted,
        Accent,
        Success,
        Warning,
        Error,  // the public tones
        Hairline,
        BoxEdge,
        Field,
        Link,
        Selection,
        Hover,
        ChosenFill,
        PrimaryFill,
        OnPrimary,
    };

    static QColor color(Role role, bool dark);
    static QColor color(Role role, const QWidget* widget);
    static QColor kind(CardKind kind, bool dark);
    // Dark when the widget's window colour is dark.
    static bool isDark(const QWidget* widget);
    // Colours a label's text with a tone and remembers it, so `retone` can
    // colour it again for a new look.
    static void setTone(QWidget* label, Role role);
    // Applies the remembered tones of `root` and everything inside it; views
    // call it when their palette changes.
    static void retone(QWidget* root);
    // `color` at `opacity` times its own opacity.
    static QColor faded(QColor color, double opacity);
};

}  // namespace tolvan::ui
