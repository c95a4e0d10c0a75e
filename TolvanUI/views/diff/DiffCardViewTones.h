#pragma once
// The palette colours a diff card's widgets were given, kept so they can be
// given again when the look changes: each entry is a widget, a colour slot
// of its palette and the palette role it shows. Owned by the widget that
// made the entries (the owner, whose own palette is never set here), which
// re-applies them on its palette change; the look is read from the owner.
// GUI thread only.

#include <vector>

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

class DiffCardViewTones {
public:
    explicit DiffCardViewTones(const QWidget* owner) : owner_(owner) {}

    // Gives `widget` the role's colour in `slot` now and after every look change.
    void add(QWidget* widget, PaletteRole role, QPalette::ColorRole slot = QPalette::WindowText);
    // Changes the role of a widget added before (or adds it).
    void set(QWidget* widget, PaletteRole role, QPalette::ColorRole slot = QPalette::WindowText);
    void apply() const;

private:
    struct Entry {
        QPointer<QWidget> widget;
        PaletteRole role;
        QPalette::ColorRole slot;
    };
    void applyOne(const Entry& entry) const;
    const QWidget* owner_;
    std::vector<Entry> entries_;
};

}  // namespace tolvan::ui
