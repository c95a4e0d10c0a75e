/*
 * Normalises the stored editor font and builds the family lists that Settings shows. Reads go
 * through normalised, so callers of current get a usable family and size whatever is stored. The
 * picker's second group is meant to be the result of installedFamilies, which leaves out what
 * builtInFamilies already offers.
 */
#include "TolvanUI/models/theme/EditorFontChoices.h"

#include <algorithm>
#include <cmath>

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui {

EditorFontChoices EditorFontChoices::normalised(const QString& family, double size) {
    EditorFontChoices spec;
    spec.family = family.isEmpty() ? defaultFamily() : family;
    // The test is written as a negation for NaN, which std::clamp would pass through. 0 and -4
    // give 13, 0.5 gives 9 and 40 gives 24.
    if (!(size > 0))  // NaN fails this too
        spec.size = kDefaultSize;
    else spec.size = std::clamp(size, kMinSize, kMaxSize);
    return spec;
}

EditorFontChoices EditorFontChoices::current(const Prefs& prefs) {
    return normalised(prefs.stringValue(QString::fromLatin1(kFamilyKey)).value_or(QString()),
                      prefs.doubleValue(QString::fromLatin1(kSizeKey)).value_or(0));
}

// The result is not normalised again: the lower bound is 8 rather than 9, and there is no upper
// one. Size 9 with a difference of -2 gives 8, and 24 with +2 gives 26.
EditorFontChoices EditorFontChoices::adjusted(double difference) const {
    return {family, std::max(size + difference, kLeastDerivedSize)};
}

QList<double> EditorFontChoices::sizes() { return {12, 13, 14, 15}; }

QStringList EditorFontChoices::builtInFamilies() {
    return {defaultFamily(), systemFamily(), QStringLiteral("DejaVu Sans Mono")};
}

QString EditorFontChoices::displayName(const QString& family) {
    if (family == systemFamily()) return QStringLiteral("System Monospace");
    return family;
}

QStringList EditorFontChoices::installedFamilies(const QStringList& fixedPitchFamilies) {
    QStringList hidden = builtInFamilies();
    hidden << QStringLiteral("Menlo");
    QStringList result;
    for (const QString& family : fixedPitchFamilies) {
        if (family.isEmpty() || family.startsWith(u'.') || hidden.contains(family) || result.contains(family)) continue;
        result << family;
    }
    std::sort(result.begin(), result.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return result;
}

}  // namespace tolvan::ui

namespace tolvan::ui {

QList<QStringList> EditorFontChoices::familyGroups(const QStringList& installed) {
    QList<QStringList> groups{builtInFamilies()};
    if (!installed.isEmpty()) groups << installed;
    return groups;
}

}  // namespace tolvan::ui
