#pragma once
// Screenshots of the shell's windows under the program's own light and dark
// palettes, written to the build folder's "screenshots" for a person to look
// at. No test compares them.

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui::testing {

// Writes <family>-<state>-<light|dark>.png for both looks, then restores the light one.
template <class Prepare>
void saveShellScreenshots(QWidget& widget, const QString& family, const QString& state, Prepare prepare) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        widget.setPalette(ThemeController::palette(look));
        prepare();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        widget.grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(folder, family, state, theme));
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace tolvan::ui::testing
