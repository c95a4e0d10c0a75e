#include "TolvanUI/models/palette/PaletteIndex.h"

#include <QPointer>

#include "TolvanCore/db/DBSchema.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/scope/CardOpeners.h"

namespace tolvan::ui {

std::vector<PaletteIndex::TableInput> PaletteIndex::tableInputs(const AppModel& model) {
    std::vector<TableInput> inputs;
    for (const DBConnection& connection : model.projectList().connections()) {
        const DBSchema* schema = model.connectionSchemas().schema(connection.id);
        inputs.emplace_back(connection, schema ? std::optional(schema->tables) : std::nullopt);
    }
    return inputs;
}

std::vector<PaletteItem> PaletteIndex::tableItems(AppModel& model, const std::vector<TableInput>& inputs) {
    std::vector<PaletteItem> items;
    QPointer<AppModel> weak(&model);
    for (const auto& [connection, tables] : inputs) {
        if (!tables) continue;
        const QString connectionName = QString::fromStdString(connection.name);
        for (const DBTable& table : *tables) {
            PaletteItem item;
            item.id = "t." + connection.id + "." + table.id();
            item.group = PaletteItem::Group::Tables;
            item.title = QString::fromStdString(table.name);
            item.subtitle = connectionName;
            if (table.schema != "public") item.subtitle += QStringLiteral(" · ") + QString::fromStdString(table.schema);
            if (connection.environment != DBEnvironment::Local)
                item.subtitle += QStringLiteral(" · ") + QString::fromStdString(std::string(rawText(connection.environment)));
            item.tone = PaletteItem::Tone::Blue;
            item.symbol = "tablecells";
            const std::string connectionId = connection.id;
            item.run = [weak, connectionId, table] {
                if (weak) weak->openers().openTableCard(connectionId, table, {}, std::nullopt);
            };
            item.key = FuzzyKey(item.title);
            items.push_back(std::move(item));
        }
    }
    return items;
}

const std::vector<PaletteItem>& PaletteIndex::tables(AppModel& model) {
    std::vector<TableInput> inputs = tableInputs(model);
    if (tableInputs_ && *tableInputs_ == inputs) return tables_;
    tables_ = tableItems(model, inputs);
    tableInputs_ = std::move(inputs);
    ++builds_;
    return tables_;
}

const std::vector<PaletteItem>& PaletteIndex::branches(AppModel& model) {
    std::vector<PaletteBranchEntries::Input> inputs = PaletteBranchEntries::inputs(model);
    if (branchInputs_ && *branchInputs_ == inputs) return branches_;
    branches_ = PaletteBranchEntries::items(model, inputs);
    branchInputs_ = std::move(inputs);
    ++builds_;
    return branches_;
}

}  // namespace tolvan::ui
