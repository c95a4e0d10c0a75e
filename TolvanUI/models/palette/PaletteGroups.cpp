/*
 * Keeps the texts and prefix of each group in one table, read by group through paletteGroupsRow
 * and searched by prefix or title for the way back. The ranking relies on ofPrefix to recognise a
 * scope.
 */
#include "TolvanUI/models/palette/PaletteGroups.h"

namespace tolvan::ui {
namespace {

struct PaletteGroupsRow {
    PaletteItem::Group group;
    const char* title;
    const char* footer;
    char prefix;  // 0: none
};

// paletteGroupsRow uses the enum value as the row number with no bounds check, so rows must stand
// in enum order and a new group needs its row at the matching place.
constexpr PaletteGroupsRow kPaletteGroupsTable[] = {
    {PaletteItem::Group::Actions, "Actions", "Actions", '>'},
    {PaletteItem::Group::Cards, "Cards in This Workspace", "Cards", '#'},
    {PaletteItem::Group::Investigations, "Saved Workspaces", "", 0},
    {PaletteItem::Group::Tables, "Tables", "Tables", '@'},
    {PaletteItem::Group::Branches, "Branches", "Branches", ':'},
    {PaletteItem::Group::Files, "Files", "Files", '/'},
    {PaletteItem::Group::Symbols, "Symbols", "Symbols", '*'},
    {PaletteItem::Group::History, "History", "History", '?'},
};

constexpr PaletteItem::Group kPaletteGroupsOrder[] = {
    PaletteItem::Group::Actions, PaletteItem::Group::Cards,    PaletteItem::Group::Investigations,
    PaletteItem::Group::Tables,  PaletteItem::Group::Branches, PaletteItem::Group::Files,
    PaletteItem::Group::Symbols, PaletteItem::Group::History,
};

const PaletteGroupsRow& paletteGroupsRow(PaletteItem::Group group) {
    return kPaletteGroupsTable[static_cast<int>(group)];
}

}  // namespace

std::span<const PaletteItem::Group> PaletteGroups::all() { return kPaletteGroupsOrder; }

QString PaletteGroups::title(Group group) { return QString::fromLatin1(paletteGroupsRow(group).title); }

QString PaletteGroups::footerName(Group group) { return QString::fromLatin1(paletteGroupsRow(group).footer); }

std::optional<QChar> PaletteGroups::prefix(Group group) {
    const char c = paletteGroupsRow(group).prefix;
    // Zero marks a group without a prefix and must not leave here as a character.
    if (c == 0) return std::nullopt;
    return QChar::fromLatin1(c);
}

std::optional<PaletteItem::Group> PaletteGroups::ofPrefix(QChar c) {
    for (const PaletteGroupsRow& row : kPaletteGroupsTable)
        if (row.prefix != 0 && c == QChar::fromLatin1(row.prefix)) return row.group;
    return std::nullopt;
}

std::optional<PaletteItem::Group> PaletteGroups::ofTitle(const QString& title) {
    // The whole title has to match, including case: "Tables" is found, "tables" is not.
    for (const PaletteGroupsRow& row : kPaletteGroupsTable)
        if (title == QLatin1String(row.title)) return row.group;
    return std::nullopt;
}

}  // namespace tolvan::ui
