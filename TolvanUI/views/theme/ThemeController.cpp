#include "TolvanUI/views/theme/ThemeController.h"

#include <QApplication>
#include <QStyleFactory>

namespace tolvan::ui {

ThemeController::ThemeController(QObject* parent) : QObject(parent) {}

std::optional<Appearance> ThemeController::forcedAppearance() {
    const QByteArray value = qgetenv("TOLVAN_APPEARANCE").trimmed().toLower();
    if (value == "light") return Appearance::Light;
    if (value == "dark") return Appearance::Dark;
    return std::nullopt;
}

QPalette ThemeController::palette(Appearance appearance) {
    const bool dark = appearance == Appearance::Dark;
    const QColor window = dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xF5, 0xF5, 0xF5);
    const QColor base = dark ? QColor(0x26, 0x26, 0x26) : QColor(0xFF, 0xFF, 0xFF);
    const QColor alternate = dark ? QColor(0x2C, 0x2C, 0x2C) : QColor(0xF0, 0xF0, 0xF0);
    const QColor text = dark ? QColor(0xED, 0xED, 0xED) : QColor(0x11, 0x11, 0x11);
    const QColor muted = dark ? QColor(0x8F, 0x8F, 0x8F) : QColor(0x6B, 0x6B, 0x6B);
    const QColor button = dark ? QColor(0x33, 0x33, 0x33) : QColor(0xFB, 0xFB, 0xFB);
    const QColor accent = dark ? QColor(0x4C, 0x9A, 0xFF) : QColor(0x1F, 0x6F, 0xEB);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::LinkVisited, accent);
    p.setColor(QPalette::BrightText, dark ? QColor(0xFF, 0x63, 0x69) : QColor(0xE5, 0x48, 0x4D));
    p.setColor(QPalette::Light, dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xFF, 0xFF, 0xFF));
    p.setColor(QPalette::Midlight, dark ? QColor(0x33, 0x33, 0x33) : QColor(0xE3, 0xE3, 0xE3));
    p.setColor(QPalette::Mid, dark ? QColor(0x44, 0x44, 0x44) : QColor(0xC8, 0xC8, 0xC8));
    p.setColor(QPalette::Dark, dark ? QColor(0x12, 0x12, 0x12) : QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, muted);
    }
    p.setColor(QPalette::Inactive, QPalette::Highlight, dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xD6, 0xD6, 0xD6));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    return p;
}

void ThemeController::apply(Appearance appearance) {
    if (const auto forced = forcedAppearance()) appearance = *forced;
    if (!styled_) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
        styled_ = true;
    }
    QApplication::setPalette(palette(appearance));
    const bool changed = appearance_ != appearance;
    appearance_ = appearance;
    if (changed) Q_EMIT themeChanged();
}

}  // namespace tolvan::ui
