/*
 * Maps each theme to its stored text and back, and reads the current choice from Prefs. The way
 * back compares against rawText for every theme in kAllAppThemes, so a new theme needs both a case
 * there and an entry in that array.
 */
#include "TolvanUI/models/theme/AppTheme.h"

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui {

QString rawText(AppTheme theme) {
    switch (theme) {
        case AppTheme::System: return QStringLiteral("system");
        case AppTheme::Light: return QStringLiteral("light");
        case AppTheme::Dark: return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

std::optional<AppTheme> appThemeFromRaw(const QString& text) {
    for (const AppTheme theme : kAllAppThemes)
        if (rawText(theme) == text) return theme;
    return std::nullopt;
}

AppTheme currentAppTheme(const Prefs& prefs) {
    const std::optional<QString> stored = prefs.stringValue(QString::fromLatin1(kAppThemeKey));
    if (!stored) return AppTheme::System;
    return appThemeFromRaw(*stored).value_or(AppTheme::System);
}

}  // namespace tolvan::ui
