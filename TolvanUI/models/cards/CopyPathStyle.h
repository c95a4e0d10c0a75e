#pragma once
// Whether Copy Path puts the path inside its root or checkout on the
// clipboard, or the folder of that root on disk followed by the path. The
// choice is one user default that the Settings window's editor pane writes;
// it is read afresh each time a path is copied. Pure functions; any thread.

#include <array>

#include <QString>

namespace tolvan::ui {

class Prefs;

enum class CopyPathStyle { Relative, Full };

namespace CopyPathStyles {
inline constexpr const char* kKey = "copy.path";

// Every style, in the order the settings list them.
inline constexpr std::array<CopyPathStyle, 2> kAll = {CopyPathStyle::Relative, CopyPathStyle::Full};

// The stored text: "relative", "full".
QString rawValue(CopyPathStyle style);
// As the settings show it: "Relative to the Root", "Full Path".
QString label(CopyPathStyle style);
// Only the exact text "full" is the full style; nothing stored, "relative"
// and any other text (also "Full") are relative.
CopyPathStyle fromRaw(const QString& raw);
CopyPathStyle current(const Prefs& prefs);
void store(Prefs& prefs, CopyPathStyle style);
}  // namespace CopyPathStyles

}  // namespace tolvan::ui
