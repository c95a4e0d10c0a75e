#pragma once
// The stored appearance choice ("appearance.theme"): follow the desktop, or
// always light, or always dark. Read at the moment it is needed, never
// cached. GUI thread only (it reads Prefs).

#include <array>
#include <optional>

#include <QString>

namespace tolvan::ui {

class Prefs;

enum class AppTheme { System, Light, Dark };

inline constexpr std::array<AppTheme, 3> kAllAppThemes = {AppTheme::System, AppTheme::Light, AppTheme::Dark};
inline constexpr const char* kAppThemeKey = "appearance.theme";

// "system", "light", "dark".
QString rawText(AppTheme theme);
// Exactly one of the three texts (case-sensitive); nothing otherwise.
std::optional<AppTheme> appThemeFromRaw(const QString& text);
// The stored choice; nothing stored, another type or any other text is System.
AppTheme currentAppTheme(const Prefs& prefs);

}  // namespace tolvan::ui
