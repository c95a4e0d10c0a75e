/*
 * Builds table entries in two steps, gathering inputs as plain values and then turning them into
 * entries, so that the inputs can be compared without building anything. tables() and branches()
 * each gather fresh inputs, return the kept list when these equal the stored ones, and otherwise
 * rebuild and store both.
 */
#include "TolvanUI/models/palette/PaletteIndex.h"

#include <QPointer>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {

std::vector<PaletteIndex::TableInput> PaletteIndex::tableInputs(const TableAreas& areas) {
    std::vector<TableInput> inputs;
    for (const DBConnection& connection : areas.projects.connections()) {
        // A connection without a schema still gets an input, with no table list, so a schema
        // loaded later makes the inputs differ and triggers a rebuild, even if it has no tables.
        const DBSchema* schema = areas.schemas.schema(connection.id);
        inputs.emplace_back(connection, schema ? std::optional(schema->tables) : std::nullopt);
    }
    return inputs;
}

std::vector<PaletteItem> PaletteIndex::tableItems(const TableAreas& areas, const std::vector<TableInput>& inputs) {
    std::vector<PaletteItem> items;
    CardLookup* cards = &areas.cards;
    QPointer<OpenCards> window(&areas.cards.workspace());
    for (const auto& [connection, tables] : inputs) {
        if (!tables) continue;
        const QString connectionName = QString::fromStdString(connection.name);
        for (const DBTable& table : *tables) {
            PaletteItem item;
            item.id = "t." + connection.id + "." + table.id();
            item.group = PaletteItem::Group::Tables;
            item.title = QString::fromStdString(table.name);
            item.subtitle = connectionName;
            // Only what is out of the ordinary is added: a local connection "Shop" reads "Shop"
            // for a table in "public" and "Shop · sales" for one in "sales".
            if (table.schema != "public") item.subtitle += QStringLiteral(" · ") + QString::fromStdString(table.schema);
            if (connection.environment != DBEnvironment::Local)
                item.subtitle +=
                    QStringLiteral(" · ") + QString::fromStdString(std::string(rawText(connection.environment)));
            item.tone = PaletteItem::Tone::Blue;
            item.symbol = "tablecells";
            const std::string connectionId = connection.id;
            item.run = [cards, window, connectionId, table] {
                if (window) cards->openers().openTableCard(connectionId, table, {}, std::nullopt);
            };
            // Built once from the finished title, so the ranking can reuse it instead of making a
            // key for every table on each query.
            item.key = FuzzyKey(item.title);
            items.push_back(std::move(item));
        }
    }
    return items;
}

const std::vector<PaletteItem>& PaletteIndex::tables(const TableAreas& areas) {
    std::vector<TableInput> inputs = tableInputs(areas);
    // The empty optional makes the first call build even when there are no connections. The
    // returned reference is to a member that a later rebuild overwrites.
    if (tableInputs_ && *tableInputs_ == inputs) return tables_;
    tables_ = tableItems(areas, inputs);
    // Moved only after tableItems has read the inputs.
    tableInputs_ = std::move(inputs);
    ++builds_;
    return tables_;
}

const std::vector<PaletteItem>& PaletteIndex::branches(const PaletteBranchEntries::Areas& areas) {
    std::vector<PaletteBranchEntries::Input> inputs = PaletteBranchEntries::inputs(areas);
    if (branchInputs_ && *branchInputs_ == inputs) return branches_;
    branches_ = PaletteBranchEntries::items(areas, inputs);
    branchInputs_ = std::move(inputs);
    // Shares its counter with tables(), so builds() is the sum for both lists.
    ++builds_;
    return branches_;
}

}  // namespace tolvan::ui
