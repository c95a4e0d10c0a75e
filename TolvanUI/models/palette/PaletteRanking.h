#pragma once
// The palette's list for a typed text: an optional one-character scope
// prefix limits it to one group; the rest is matched against every entry's
// key, ranked (score, then catalogue order), the groups ordered by their
// best match, at most five symbols unscoped (placed after the files) and at
// most 60 rows. With no text, a fixed starting list. Pure; GUI thread (the
// entries' actions are the window's).

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

struct PaletteScope {
    std::optional<PaletteItem::Group> group;
    QString text;  // the search text, trimmed, without the prefix
    bool operator==(const PaletteScope&) const = default;
};

struct PaletteRanking {
    static constexpr int kCap = 60;
    static constexpr int kSymbolsUnscoped = 5;
    static constexpr int kStartingTables = 8;

    // Trims tabs and Unicode space separators (not line breaks) at both ends.
    static QString trimmed(const QString& text);
    static PaletteScope parseScope(const QString& query);
    // `catalogue` in catalogue order; `repoScope` limits the branches scope
    // to one repository.
    static std::vector<PaletteItem> results(std::vector<PaletteItem> catalogue, const QString& query,
                                            const std::optional<std::string>& repoScope);
};

}  // namespace tolvan::ui
