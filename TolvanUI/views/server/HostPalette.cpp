/*
 * Chooses between light and dark colours from a widget's palette and applies them to labels. A
 * label's tone is stored as a dynamic property next to the colour set now, so a later pass can
 * work out the colour again after the theme changes.
 */
#include "TolvanUI/views/server/HostPalette.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace tolvan::ui {

// Without a widget the default palette decides. Lightness runs from 0 to 255, so 127 is dark and
// 128 is light.
bool HostPalette::isDark(const QWidget* widget) {
    const QPalette palette = widget ? widget->palette() : QPalette();
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor HostPalette::tint(ServerStatusLook::Tint tint, bool dark) {
    switch (tint) {
        case ServerStatusLook::Tint::SecondaryText: return secondaryText(dark);
        case ServerStatusLook::Tint::Warning: return warning(dark);
        case ServerStatusLook::Tint::PrimaryText: return primaryText(dark);
        case ServerStatusLook::Tint::Removed: return removed(dark);
    }
    return primaryText(dark);
}

void HostPalette::setTone(QLabel* label, Tone tone) {
    label->setProperty("tone", static_cast<int>(tone));
    QPalette palette = label->palette();
    const bool dark = isDark(label->parentWidget() ? label->parentWidget() : label);
    // Indexed by Tone, so the order must match the enum, here and in applyTones.
    const QColor colors[] = {primaryText(dark), secondaryText(dark), removed(dark), warning(dark)};
    palette.setColor(QPalette::WindowText, colors[static_cast<int>(tone)]);
    label->setPalette(palette);
}

// The new label has no parent yet, so its first colour follows its own palette; applyTones can
// correct it once it is placed.
QLabel* HostPalette::label(const QString& text, int pixels, Tone tone, bool wraps, QFont::Weight weight) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    setTone(label, tone);
    return label;
}

void HostPalette::applyTones(QWidget* root) {
    const bool dark = isDark(root);
    const QColor colors[] = {primaryText(dark), secondaryText(dark), removed(dark), warning(dark)};
    for (QLabel* label : root->findChildren<QLabel*>()) {
        const QVariant tone = label->property("tone");
        // Labels that never went through setTone keep their own colours.
        if (!tone.isValid()) continue;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colors[tone.toInt()]);
        label->setPalette(palette);
    }
}

}  // namespace tolvan::ui
