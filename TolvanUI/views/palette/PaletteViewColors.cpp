/*
 * Turns a colour role or a palette item, plus the dark flag, into the colour the rows are painted
 * with. Both lookups are stateless switches that build a fresh QColor per call, so a theme change
 * needs no invalidation here. Text and surfaces are opaque, while chips, row highlights and the
 * border are translucent and depend on what lies beneath.
 */
#include "TolvanUI/views/palette/PaletteViewColors.h"

namespace tolvan::ui {
namespace {

// Takes the colour by value, so the caller's `ink` stays opaque; alpha runs from 0 to 1.
QColor paletteViewColorsAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

}  // namespace

QColor PaletteViewColors::color(Role role, bool dark) {
    const QColor ink(17, 17, 17);
    switch (role) {
        case Role::Primary: return dark ? QColor(237, 237, 237) : ink;
        case Role::Secondary: return dark ? QColor(143, 143, 143) : QColor(107, 107, 107);
        case Role::Field: return dark ? QColor(22, 22, 22) : QColor(240, 240, 239);
        case Role::Chip: return dark ? paletteViewColorsAlpha(Qt::white, 0.14) : paletteViewColorsAlpha(ink, 0.09);
        // Blended over the dark slab's 12, white at 0.09 gives about 34, and the hover's 0.05
        // about 24, so selection stands out more.
        case Role::Selected: return dark ? paletteViewColorsAlpha(Qt::white, 0.09) : paletteViewColorsAlpha(ink, 0.07);
        case Role::Hovered: return dark ? paletteViewColorsAlpha(Qt::white, 0.05) : paletteViewColorsAlpha(ink, 0.04);
        case Role::Matched: return dark ? QColor(62, 230, 176) : QColor(15, 156, 116);
        case Role::Slab: return dark ? QColor(12, 12, 12) : QColor(Qt::white);
        case Role::Border:
            return dark ? paletteViewColorsAlpha(Qt::white, 0.08) : paletteViewColorsAlpha(Qt::black, 0.09);
    }
    return ink;
}

QColor PaletteViewColors::tone(const PaletteItem& item, bool dark) {
    // An item's own tint wins over its tone, which is then not read.
    if (item.tint) return QColor(dark ? item.tint->dark : item.tint->light);
    using Tone = PaletteItem::Tone;
    // Light comes first in each pair below; swapping the two would exchange the themes.
    const auto pick = [dark](const char* light, const char* darkHex) { return QColor(dark ? darkHex : light); };
    switch (item.tone) {
        case Tone::Orange: return pick("#E8731A", "#FF9A4A");
        case Tone::Green: return pick("#1F9D55", "#3EE6B0");
        case Tone::Amber: return pick("#B36B00", "#E5A50A");
        case Tone::Blue: return pick("#0A7AFF", "#5AA2FF");
        case Tone::Purple: return pick("#7C4DFF", "#A98BFF");
        case Tone::Pink: return pick("#C93C8A", "#F06EB0");
        case Tone::Slate: return pick("#5E7287", "#8FA3B8");
        case Tone::Gray: return pick("#8E8E93", "#98989D");
        case Tone::Secondary: return pick("#6B6B6B", "#8F8F8F");
        case Tone::Function: return pick("#3064D6", "#61AFEF");
        case Tone::Variable: return pick("#D2443B", "#E06C75");
        case Tone::Number: return pick("#B36B00", "#D19A66");
        case Tone::Type: return pick("#1F7A8C", "#56B6C2");
    }
    // A tone matching no case gets the Secondary pair.
    return pick("#6B6B6B", "#8F8F8F");
}

}  // namespace tolvan::ui
