#pragma once
// Light and dark palettes for the host views' tests, and their screenshots
// under the build folder's "screenshots" for a person to look at. No test
// compares them.

#include <memory>

#include <QDir>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace tolvan::ui::testing {

inline QPalette hostPalette(bool dark) {
    // The factory hands over the style it makes; only its palette is kept.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = fusion->standardPalette();
    if (!dark) return palette;
    palette.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::WindowText, QColor(0xED, 0xED, 0xED));
    palette.setColor(QPalette::Base, QColor(0x16, 0x16, 0x16));
    palette.setColor(QPalette::AlternateBase, QColor(0x22, 0x22, 0x22));
    palette.setColor(QPalette::Text, QColor(0xED, 0xED, 0xED));
    palette.setColor(QPalette::Button, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::ButtonText, QColor(0xED, 0xED, 0xED));
    palette.setColor(QPalette::Highlight, QColor(0x0A, 0x7A, 0xFF));
    palette.setColor(QPalette::ToolTipBase, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::ToolTipText, QColor(0xED, 0xED, 0xED));
    return palette;
}

// Writes <family>-<state>-<light|dark>.png.
inline void saveScreenshot(QWidget& widget, const QString& family, const QString& state, bool dark) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    widget.grab().save(QStringLiteral("%1/%2-%3-%4.png")
                           .arg(folder, family, state, dark ? QStringLiteral("dark") : QStringLiteral("light")));
}

}  // namespace tolvan::ui::testing
