#pragma once
// The colours the server and device views use, light and dark, and which of
// the two a widget shows now (read at paint time, so a theme change needs
// only a repaint).

#include <QColor>
#include <QFont>

#include "TolvanUI/models/server/ServerStatusLook.h"

class QLabel;
class QWidget;

namespace tolvan::ui {

struct HostPalette {
    HostPalette() = delete;

    // Dark when the widget's window colour is dark.
    static bool isDark(const QWidget* widget);

    static QColor primaryText(bool dark) { return dark ? QColor(0xED, 0xED, 0xED) : QColor(0x11, 0x11, 0x11); }
    static QColor secondaryText(bool dark) { return dark ? QColor(0x8F, 0x8F, 0x8F) : QColor(0x6B, 0x6B, 0x6B); }
    static QColor added(bool dark) { return dark ? QColor(0x9B, 0xD6, 0x5A) : QColor(0x4E, 0x9A, 0x1E); }
    static QColor removed(bool dark) { return dark ? QColor(0xFF, 0x63, 0x69) : QColor(0xE5, 0x48, 0x4D); }
    static QColor warning(bool dark) { return dark ? QColor(0xFF, 0xB3, 0x40) : QColor(0xC7, 0x7B, 0x12); }
    static QColor staged(bool dark) { return dark ? QColor(0x3E, 0xE6, 0xB0) : QColor(0x0F, 0x9C, 0x74); }
    static QColor divider(bool dark) { return dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 23); }

    static QColor tint(ServerStatusLook::Tint tint, bool dark);

    // A label's text colour role, kept on the label so that a theme change
    // recolours it (applyTones).
    enum class Tone { Primary, Secondary, Danger, Warning };
    static void setTone(QLabel* label, Tone tone);
    // A plain-text label of that tone at a pixel size and weight.
    static QLabel* label(const QString& text, int pixels, Tone tone, bool wraps, QFont::Weight weight);
    // Colours every toned label below `root` for its current theme.
    static void applyTones(QWidget* root);
};

}  // namespace tolvan::ui
