#pragma once
// The program's widget style: Fusion, with its outlines and menu separators
// drawn in the palette's Mid role. Fusion derives its outlines from the
// window colour, darkened, and draws separators in a fixed faint black; on
// the dark look's black window both come out black, so unchecked check
// boxes, line edits, frames, menus and separators all but vanish. Drawing
// them in Mid, which the theme sets to the palette's edge colour, makes them
// read in both looks. GUI thread only.

#include <QProxyStyle>

namespace tolvan::ui {

class ThemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over Fusion.
    ThemeStyle();

    // The colour of outlines and menu separators.
    static QColor edgeColor(const QPalette& palette);
    // What menus are filled with.
    static QColor menuBackground(const QPalette& palette);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace tolvan::ui
