#include "TolvanUI/views/theme/ThemeController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ThemeStyle.h"

namespace tolvan::ui {

namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalInterface = "org.freedesktop.portal.Settings";

// The portal wraps the value in one or more variants.
QVariant unwrapPortalValue(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<Appearance> appearanceOfScheme(const QVariant& scheme) {
    bool ok = false;
    const uint value = unwrapPortalValue(scheme).toUInt(&ok);
    if (!ok) return std::nullopt;
    if (value == 1) return Appearance::Dark;
    if (value == 2) return Appearance::Light;
    return std::nullopt;  // 0: no preference
}

}  // namespace

ThemeController::ThemeController(QObject* parent) : QObject(parent), startPalette_(QGuiApplication::palette()) {}

std::optional<Appearance> ThemeController::portalAppearance() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                                       QString::fromLatin1(kPortalInterface), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // A missing portal answers at once; a hung one must not hold the start.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return appearanceOfScheme(reply.arguments().front());
}

Appearance ThemeController::systemAppearance() const {
    if (const auto fromPortal = portalAppearance()) return *fromPortal;
    return startPalette_.color(QPalette::Window).lightness() < 128 ? Appearance::Dark : Appearance::Light;
}

void ThemeController::applyTheme(AppTheme theme) {
    theme_ = theme;
    if (qEnvironmentVariableIsSet("TOLVAN_APPEARANCE")) {
        if (const auto forced = forcedAppearance()) apply(*forced);
        return;
    }
    switch (theme) {
        case AppTheme::Light: apply(Appearance::Light); break;
        case AppTheme::Dark: apply(Appearance::Dark); break;
        case AppTheme::System: apply(systemAppearance()); break;
    }
}

void ThemeController::applyStored(const Prefs& prefs) { applyTheme(currentAppTheme(prefs)); }

void ThemeController::followDesktop() {
    // A look fixed by the environment ignores the desktop's changes, so there
    // is nothing to listen for and no reason to open the session bus.
    if (following_ || qEnvironmentVariableIsSet("TOLVAN_APPEARANCE")) return;
    following_ = QDBusConnection::sessionBus().connect(
        QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath), QString::fromLatin1(kPortalInterface),
        QStringLiteral("SettingChanged"), this, SLOT(desktopSettingChanged(QString, QString, QDBusVariant)));
}

void ThemeController::desktopSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) return;
    if (theme_ != AppTheme::System || qEnvironmentVariableIsSet("TOLVAN_APPEARANCE")) return;
    apply(appearanceOfScheme(value.variant()).value_or(Appearance::Light));
}

std::optional<Appearance> ThemeController::forcedAppearance() {
    const QByteArray value = qgetenv("TOLVAN_APPEARANCE").trimmed().toLower();
    if (value == "light") return Appearance::Light;
    if (value == "dark") return Appearance::Dark;
    return std::nullopt;
}

QPalette ThemeController::palette(Appearance appearance) {
    const bool dark = appearance == Appearance::Dark;
    const auto role = [dark](PaletteRole r) { return Palette::color(r, dark); };
    // Every role comes from the window palette, so the stock widgets the
    // style draws and the widgets that paint with Palette agree, in both
    // looks. Outlines (Mid) take the edge colour: the style draws frames,
    // check boxes and menu separators with it.
    const QColor canvas = role(PaletteRole::Canvas);
    const QColor surface = role(PaletteRole::Surface);
    const QColor panel = role(PaletteRole::Panel);
    const QColor ink = role(PaletteRole::Ink);
    const QColor secondary = role(PaletteRole::Secondary);
    const QColor edge = role(PaletteRole::Edge);
    const QColor selection = role(PaletteRole::Blue);
    // Buttons stand off the window: white on the light canvas, the panel
    // grey on the black one.
    const QColor button = dark ? panel : surface;

    QPalette p;
    p.setColor(QPalette::Window, canvas);
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, panel);
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, ink);
    p.setColor(QPalette::ToolTipBase, dark ? panel : surface);
    p.setColor(QPalette::ToolTipText, ink);
    p.setColor(QPalette::PlaceholderText, secondary);
    p.setColor(QPalette::Highlight, selection);
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::Link, selection);
    p.setColor(QPalette::LinkVisited, selection);
    p.setColor(QPalette::BrightText, role(PaletteRole::Red));
    // The bevel roles, from the lit side to the shaded one, each a step
    // apart from the button so sunken lines and handles show. In the dark
    // look "light" is the brighter side, away from the black window.
    p.setColor(QPalette::Light, dark ? edge.lighter(150) : surface);
    p.setColor(QPalette::Midlight, dark ? edge.lighter(120) : button.darker(110));
    p.setColor(QPalette::Mid, edge);
    p.setColor(QPalette::Dark, dark ? edge.darker(120) : edge.darker(125));
    p.setColor(QPalette::Shadow, dark ? canvas : edge.darker(200));
    // Disabled controls keep their frames and fills; their text goes grey.
    for (const auto r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, r, secondary);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, dark ? edge : edge.lighter(110));
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, Palette::withOpacity(secondary, 0.6));
    // A selection in a window without the focus is grey, and its text keeps
    // the ink colour.
    p.setColor(QPalette::Inactive, QPalette::Highlight, dark ? edge : panel.darker(110));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, ink);
    return p;
}

void ThemeController::apply(Appearance appearance) {
    if (const auto forced = forcedAppearance()) appearance = *forced;
    if (!styled_) {
        QApplication::setStyle(new ThemeStyle);
        styled_ = true;
    }
    QApplication::setPalette(palette(appearance));
    const bool changed = appearance_ != appearance;
    appearance_ = appearance;
    if (changed) Q_EMIT themeChanged();
}

}  // namespace tolvan::ui
