#include "TolvanUI/models/theme/FontFamilyFallback.h"

namespace tolvan::ui {
namespace {

// Families of other desktops and the installed family that looks most alike.
constexpr struct {
    const char* requested;
    const char* replacement;
} kFontFamilyStandIns[] = {
    {"Menlo", "DejaVu Sans Mono"},
    {"Monaco", "DejaVu Sans Mono"},
};

bool fontInstalled(const QStringList& installed, const QString& family) {
    return installed.contains(family, Qt::CaseInsensitive);
}

}  // namespace

FontFamilyFallback::Choice FontFamilyFallback::resolve(const QString& requested, const QStringList& installed) {
    const QString family = requested.trimmed();
    if (family.isEmpty() || family == QLatin1String(kSystemMonospace)) return {{}, true};
    if (fontInstalled(installed, family)) return {family, false};
    for (const auto& standIn : kFontFamilyStandIns) {
        if (family.compare(QLatin1String(standIn.requested), Qt::CaseInsensitive) != 0) continue;
        const QString replacement = QString::fromLatin1(standIn.replacement);
        if (fontInstalled(installed, replacement)) return {replacement, false};
    }
    // A family that is not here shows as the system's monospaced font, not
    // as some other face the user never picked.
    return {{}, true};
}

}  // namespace tolvan::ui
