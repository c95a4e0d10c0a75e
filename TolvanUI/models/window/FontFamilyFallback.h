#pragma once
// Which installed family stands in for a font family named in settings or
// stored workspaces. Names of families that other desktops ship are mapped
// to what Debian has; a family that is not installed falls back to
// JetBrains Mono, and without it to the system's fixed font. Pure; any thread.

#include <QString>
#include <QStringList>

namespace tolvan::ui {

class FontFamilyFallback {
public:
    // The token that stands for the system's monospaced font.
    static constexpr const char* kSystemMonospace = "SF Mono";
    static constexpr const char* kPreferred = "JetBrains Mono";

    struct Choice {
        QString family;            // empty when the system fixed font is meant
        bool systemFixed = false;
        bool operator==(const Choice&) const = default;
    };

    static Choice resolve(const QString& requested, const QStringList& installed);
};

}  // namespace tolvan::ui
