/*
 * Maps each role and the light or dark theme to one fixed colour: solid ones for text, icon and
 * field, see-through ones for the fills behind rows and toggles.
 */
#include "TolvanUI/views/find/FindPanelTone.h"

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

QColor FindPanelTone::color(Role role, bool dark) {
    // The fills are ink at a low alpha, so what lies beneath shows through. Selected is near-black
    // at 0.07 in light and white at 0.09 in dark.
    const auto ink = [dark](double light, double darkAlpha) {
        QColor c = dark ? QColor(255, 255, 255) : QColor(17, 17, 17);
        c.setAlphaF(static_cast<float>(dark ? darkAlpha : light));
        return c;
    };
    switch (role) {
        case Field: return dark ? QColor(22, 22, 22) : QColor(240, 240, 239);
        case Primary: return dark ? QColor(237, 237, 237) : QColor(17, 17, 17);
        case Secondary: return dark ? QColor(143, 143, 143) : QColor(107, 107, 107);
        case Selected: return ink(0.07, 0.09);
        case Hovered: return ink(0.04, 0.05);
        case ToggleOn: return ink(0.09, 0.14);
        case Match: return dark ? QColor(62, 230, 176) : QColor(15, 156, 116);
        case FileIcon: return dark ? QColor(240, 110, 176) : QColor(201, 60, 138);
    }
    return {};
}

bool FindPanelTone::isDark(const QWidget* widget) { return Palette::isDark(widget); }

}  // namespace tolvan::ui
