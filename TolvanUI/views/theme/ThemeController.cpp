#include "TolvanUI/views/theme/ThemeController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStyleFactory>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/theme/Palette.h"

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
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
                                                       QString::fromLatin1(kPortalPath),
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
    // Window, surfaces and text come from the window palette, so widgets that
    // read the Qt palette and those that read Palette agree.
    const QColor window = Palette::color(PaletteRole::Canvas, dark);
    const QColor base = Palette::color(PaletteRole::Surface, dark);
    const QColor alternate = Palette::color(PaletteRole::Panel, dark);
    const QColor text = Palette::color(PaletteRole::Ink, dark);
    const QColor muted = Palette::color(PaletteRole::Secondary, dark);
    const QColor button = dark ? QColor(0x1C, 0x1C, 0x1C) : QColor(0xFB, 0xFB, 0xFB);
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
