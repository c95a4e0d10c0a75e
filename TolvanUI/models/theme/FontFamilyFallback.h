#pragma once
// Which installed family stands in for a font family named in settings or
// stored workspaces. Names of families that other desktops ship are mapped
// to what Debian has; any other family that is not installed falls back to
// the system's fixed font. Pure; any thread.

#include <QString>
#include <QStringList>

namespace tolvan::ui {

class FontFamilyFallback {
public:
    // The token that stands for the system's monospaced font.
    static constexpr const char* kSystemMonospace = "SF Mono";

    struct Choice {
        QString family;  // empty when the system fixed font is meant
        bool systemFixed = false;
        bool operator==(const Choice&) const = default;
    };

    static Choice resolve(const QString& requested, const QStringList& installed);
};

}  // namespace tolvan::ui
