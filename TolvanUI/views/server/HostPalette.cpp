#include "TolvanUI/views/server/HostPalette.h"

#include <QPalette>
#include <QWidget>

namespace tolvan::ui {

bool HostPalette::isDark(const QWidget* widget) {
    const QPalette palette = widget ? widget->palette() : QPalette();
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor HostPalette::tint(ServerStatusSpec::Tint tint, bool dark) {
    switch (tint) {
        case ServerStatusSpec::Tint::SecondaryText: return secondaryText(dark);
        case ServerStatusSpec::Tint::Warning: return warning(dark);
        case ServerStatusSpec::Tint::PrimaryText: return primaryText(dark);
        case ServerStatusSpec::Tint::Removed: return removed(dark);
    }
    return primaryText(dark);
}

}  // namespace tolvan::ui
