#pragma once
// The palette's colours in the light and the dark appearance: its texts,
// field, chip, selection, hover and match colours, the slab, and the tones
// of its entries. GUI thread only.

#include <QColor>

#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

struct PaletteViewColors {
    enum class Role { Primary, Secondary, Field, Chip, Selected, Hovered, Matched, Slab, Border };
    static QColor color(Role role, bool dark);
    static QColor tone(const PaletteItem& item, bool dark);
};

}  // namespace tolvan::ui
