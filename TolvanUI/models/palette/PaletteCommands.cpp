/*
 * Answers both lookups by scanning one small table, so a command missing from it is no palette
 * command and gives nullopt.
 */
#include "TolvanUI/models/palette/PaletteCommands.h"

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

namespace tolvan::ui {
namespace {

struct PaletteCommandsRow {
    const char* id;
    const char* seed;
};

// Apart from the first, each seed must equal a prefix in the table of PaletteGroups, or parseScope
// would treat it as search text.
constexpr PaletteCommandsRow kPaletteCommandsTable[] = {
    {"go.search", ""}, {"go.actions", ">"}, {"go.file", "/"}, {"go.symbol", "*"}, {"go.table", "@"}, {"go.branch", ":"},
};

}  // namespace

std::optional<QString> PaletteCommands::seedOf(const QString& commandId) {
    for (const PaletteCommandsRow& row : kPaletteCommandsTable)
        if (commandId == QLatin1String(row.id)) return QString::fromLatin1(row.seed);
    return std::nullopt;
}

std::optional<QString> PaletteCommands::commandFor(const KeyChord& chord) {
    // Only bindings of the App scope are considered.
    const auto bound = KeymapStore::shared().command(chord, KeyScope::App);
    if (!bound) return std::nullopt;
    for (const PaletteCommandsRow& row : kPaletteCommandsTable)
        if (*bound == row.id) return QString::fromLatin1(row.id);
    return std::nullopt;
}

}  // namespace tolvan::ui
