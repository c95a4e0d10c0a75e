#pragma once
// The editor font as the user chose it: a family and a size, read from the
// preferences and normalised on every read (stored values are never
// rewritten), plus the families Settings offers. Resolving a spec into a
// real font is the views' EditorFont. Pure values; any thread, except
// `current`, which reads Prefs on the GUI thread.

#include <QString>
#include <QStringList>

namespace tolvan::ui {

class Prefs;

enum class EditorFontStyle { Regular, Bold, Italic };

struct EditorFontChoices {
    QString family;
    double size = 13;
    bool operator==(const EditorFontChoices&) const = default;

    static constexpr const char* kFamilyKey = "editor.font";
    static constexpr const char* kSizeKey = "editor.fontSize";
    static constexpr double kDefaultSize = 13;
    static constexpr double kMinSize = 9;
    static constexpr double kMaxSize = 24;
    static constexpr double kLeastDerivedSize = 8;

    static QString defaultFamily() { return QStringLiteral("JetBrains Mono"); }
    // The token that stands for the desktop's own fixed-pitch font.
    static QString systemFamily() { return QStringLiteral("SF Mono"); }

    // An empty family is the default one; a size that is not above 0 (NaN
    // included) is 13, any other is clamped into 9...24.
    static EditorFontChoices normalised(const QString& family, double size);
    // The stored spec: a missing family counts as empty, a missing size as 0.
    static EditorFontChoices current(const Prefs& prefs);

    // A smaller or larger size of the same family, never below 8 points.
    EditorFontChoices adjusted(double difference) const;

    // The sizes and the families Settings offers first, in order.
    static QList<double> sizes();
    static QStringList builtInFamilies();
    // How Settings names a family.
    static QString displayName(const QString& family);
    // The installed fixed-pitch families to offer after the built-in ones:
    // each once, without hidden (".") or built-in families, sorted by
    // character codes so capitals come first.
    static QStringList installedFamilies(const QStringList& fixedPitchFamilies);
    // What the family picker offers: the built-in families, then the
    // installed ones as a second group when there are any.
    static QList<QStringList> familyGroups(const QStringList& installed);
};

}  // namespace tolvan::ui
