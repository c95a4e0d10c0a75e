/*
 * Turns a colour role and a light or dark look into a concrete colour, and keeps label text in
 * step with the look. A role goes through one table of pairs, from which the look picks a side;
 * card kinds take their colours from the card palette instead. A toned label carries its role in a
 * dynamic property, which retone reads back on the root and its descendants, so no list of labels
 * is kept.
 */
#include "TolvanUI/views/design/PartTone.h"

#include <QPalette>
#include <QWidget>

#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {
namespace {

struct TonePair {
    QColor light;
    QColor dark;
};

QColor rgb(int r, int g, int b, double opacity = 1.0) {
    QColor c(r, g, b);
    c.setAlphaF(opacity);
    return c;
}

TonePair pairOf(PartTone::Role role) {
    switch (role) {
        case PartTone::Canvas: return {rgb(245, 245, 244), rgb(0, 0, 0)};
        case PartTone::Panel: return {rgb(255, 255, 255), rgb(12, 12, 12)};
        case PartTone::Text: return {rgb(17, 17, 17), rgb(237, 237, 237)};
        case PartTone::Muted: return {rgb(107, 107, 107), rgb(143, 143, 143)};
        case PartTone::Accent: return {rgb(15, 156, 116), rgb(62, 230, 176)};
        case PartTone::Success: return {rgb(78, 154, 30), rgb(155, 214, 90)};
        case PartTone::Warning: return {rgb(199, 123, 18), rgb(255, 179, 64)};
        case PartTone::Error: return {rgb(229, 72, 77), rgb(255, 99, 105)};
        case PartTone::Hairline: return {rgb(0, 0, 0, 0.09), rgb(255, 255, 255, 0.08)};
        // The dark edge has zero opacity, so fillRounded draws nothing for it.
        case PartTone::BoxEdge: return {rgb(0, 0, 0, 0.07), rgb(0, 0, 0, 0)};
        case PartTone::Field: return {rgb(240, 240, 239), rgb(22, 22, 22)};
        case PartTone::Link: return {rgb(10, 122, 255), rgb(90, 162, 255)};
        case PartTone::Selection: return {rgb(17, 17, 17, 0.07), rgb(255, 255, 255, 0.09)};
        case PartTone::Hover: return {rgb(17, 17, 17, 0.04), rgb(255, 255, 255, 0.05)};
        case PartTone::ChosenFill: return {rgb(17, 17, 17, 0.09), rgb(255, 255, 255, 0.14)};
        case PartTone::PrimaryFill: return {rgb(62, 230, 176), rgb(62, 230, 176)};
        case PartTone::OnPrimary: return {rgb(10, 10, 10), rgb(10, 10, 10)};
    }
    // Reached only by a number that names no role; it gets the same colours as Text.
    return {rgb(17, 17, 17), rgb(237, 237, 237)};
}

}  // namespace

QColor PartTone::color(Role role, bool dark) {
    const TonePair pair = pairOf(role);
    return dark ? pair.dark : pair.light;
}

QColor PartTone::color(Role role, const QWidget* widget) { return color(role, isDark(widget)); }

QColor PartTone::kind(CardKind kind, bool dark) {
    const PaletteValue value = PaletteColors::value(cardKindRow(kind).role, dark);
    // Unpacks red, green and blue from one number: 0x3EE6B0 gives 62, 230 and 176.
    return rgb((value.rgb >> 16) & 0xFF, (value.rgb >> 8) & 0xFF, value.rgb & 0xFF, value.opacity);
}

bool PartTone::isDark(const QWidget* widget) {
    // Without a widget, a default-constructed palette decides.
    const QPalette palette = widget ? widget->palette() : QPalette();
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

namespace {

const char* const kToneProperty = "partTone";

void applyTone(QWidget* widget, bool dark) {
    const QVariant tone = widget->property(kToneProperty);
    // Widgets never given a tone lack the property and keep their palette.
    if (!tone.isValid()) return;
    QPalette p = widget->palette();
    const QColor color = PartTone::color(static_cast<PartTone::Role>(tone.toInt()), dark);
    // Setting a palette sends a palette change event, and views call retone on such a change;
    // stopping at an equal colour keeps that from going round without end.
    if (p.color(QPalette::WindowText) == color) return;
    p.setColor(QPalette::WindowText, color);
    widget->setPalette(p);
}

}  // namespace

void PartTone::setTone(QWidget* label, Role role) {
    // The role is stored first, because applyTone reads it from the property.
    label->setProperty(kToneProperty, static_cast<int>(role));
    applyTone(label, isDark(label));
}

void PartTone::retone(QWidget* root) {
    // Qt tells the root of a palette change before its children take the new
    // palette, so the look is read from the root.
    const bool dark = isDark(root);
    applyTone(root, dark);
    for (QWidget* child : root->findChildren<QWidget*>()) applyTone(child, dark);
}

QColor PartTone::faded(QColor color, double opacity) {
    // Multiplying respects a colour that is already translucent: alpha 0.5 faded by 0.12 gives
    // 0.06.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

}  // namespace tolvan::ui
