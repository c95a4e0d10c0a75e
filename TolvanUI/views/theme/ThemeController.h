#pragma once
// The program's light and dark looks: the Fusion style (drawing its outlines
// in our edge colour, see ThemeStyle) with palettes of our own, so every
// desktop draws the same. TOLVAN_APPEARANCE=light or dark fixes
// one (for screenshots and tests), and while the variable is present the
// stored choice changes nothing. The "system" choice follows the desktop's
// colour scheme (the settings portal, else the lightness of the palette the
// program started with). GUI thread only.

#include <optional>

#include <QDBusVariant>
#include <QObject>
#include <QPalette>

#include "TolvanUI/models/theme/AppTheme.h"

namespace tolvan::ui {

class Prefs;

enum class Appearance { Light, Dark };

class ThemeController : public QObject {
    Q_OBJECT
public:
    explicit ThemeController(QObject* parent = nullptr);

    // The look TOLVAN_APPEARANCE asks for; none when unset or not understood.
    static std::optional<Appearance> forcedAppearance();
    static QPalette palette(Appearance appearance);

    Appearance appearance() const { return appearance_; }
    bool isDark() const { return appearance_ == Appearance::Dark; }
    // Sets the style (once) and the palette. While TOLVAN_APPEARANCE is set,
    // only its look is applied.
    void apply(Appearance appearance);

    // Applies a stored choice: light or dark as chosen, system as the desktop
    // says. Nothing changes while TOLVAN_APPEARANCE is present, except that a
    // look it names is applied.
    void applyTheme(AppTheme theme);
    // Reads "appearance.theme" now and applies it.
    void applyStored(const Prefs& prefs);
    AppTheme theme() const { return theme_; }
    // What the desktop asks for; none when it does not say.
    static std::optional<Appearance> portalAppearance();
    // The look "system" stands for: the portal's, else the starting palette's.
    Appearance systemAppearance() const;
    // Follows the portal's colour-scheme changes while the choice is "system".
    void followDesktop();

Q_SIGNALS:
    void themeChanged();

private Q_SLOTS:
    void desktopSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    Appearance appearance_ = Appearance::Light;
    AppTheme theme_ = AppTheme::System;
    QPalette startPalette_;
    bool following_ = false;
    bool styled_ = false;
};

}  // namespace tolvan::ui
