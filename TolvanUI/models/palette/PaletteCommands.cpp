#include "TolvanUI/models/palette/PaletteCommands.h"

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanCore/workspace/KeymapPreset.h"

namespace tolvan::ui {
namespace {

struct PaletteCommandsRow {
    const char* id;
    const char* seed;
};

constexpr PaletteCommandsRow kPaletteCommandsTable[] = {
    {"go.search", ""}, {"go.actions", ">"}, {"go.file", "/"},
    {"go.symbol", "*"}, {"go.table", "@"}, {"go.branch", ":"},
};

}  // namespace

std::optional<QString> PaletteCommands::seedOf(const QString& commandId) {
    for (const PaletteCommandsRow& row : kPaletteCommandsTable)
        if (commandId == QLatin1String(row.id)) return QString::fromLatin1(row.seed);
    return std::nullopt;
}

std::optional<QString> PaletteCommands::commandFor(const KeyChord& chord) {
    const KeyDefaults& defaults = keymapPresetDefaults(KeymapPreset::Tolvanbox);
    for (const PaletteCommandsRow& row : kPaletteCommandsTable) {
        const auto it = defaults.find(std::string_view(row.id));
        if (it == defaults.end()) continue;
        for (const KeyChord& bound : it->second)
            if (bound == chord) return QString::fromLatin1(row.id);
    }
    return std::nullopt;
}

}  // namespace tolvan::ui
