/*
 * Remembers which palette role colours which slot of a widget, so the colours can be given again
 * after the look changes.
 */
#include "TolvanUI/views/diff/DiffCardViewTones.h"

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

void DiffCardViewTones::add(QWidget* widget, PaletteRole role, QPalette::ColorRole slot) {
    entries_.push_back(Entry{widget, role, slot});
    applyOne(entries_.back());
}

// An entry is found by widget and slot together, so one widget can hold a different role in each
// slot.
void DiffCardViewTones::set(QWidget* widget, PaletteRole role, QPalette::ColorRole slot) {
    for (Entry& entry : entries_) {
        if (entry.widget != widget || entry.slot != slot) continue;
        if (entry.role == role) return;
        entry.role = role;
        applyOne(entry);
        return;
    }
    add(widget, role, slot);
}

void DiffCardViewTones::apply() const {
    for (const Entry& entry : entries_) applyOne(entry);
}

void DiffCardViewTones::applyOne(const Entry& entry) const {
    // The entry outlives its widget; the pointer is then null and the entry is skipped.
    if (!entry.widget) return;
    // Works on a copy so that the widget's other slots keep their colours.
    QPalette palette = entry.widget->palette();
    palette.setColor(entry.slot, Palette::color(entry.role, Palette::isDark(owner_)));
    entry.widget->setPalette(palette);
}

}  // namespace tolvan::ui
