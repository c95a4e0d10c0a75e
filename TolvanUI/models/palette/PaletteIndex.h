#pragma once
// What one open palette keeps between rankings: the table entries of the
// project's connections and the branch entries of its repositories, which
// can number in the thousands and carry match keys, each list rebuilt only
// when what it is built from changes (compared by value). The entries'
// actions hold the areas weakly and the values they need by copy, so an old
// list stays valid while it is held.
// GUI thread only.

#include <optional>
#include <utility>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanUI/models/palette/PaletteBranchEntries.h"
#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

class CardLookup;
class ConnectionSchemas;
class ProjectScope;

class PaletteIndex {
public:
    // The window's areas the table entries are read from and open through.
    struct TableAreas {
        const ProjectScope& projects;
        const ConnectionSchemas& schemas;
        CardLookup& cards;
    };

    // Per connection of the project, its loaded tables (none before the
    // schema is loaded).
    using TableInput = std::pair<DBConnection, std::optional<std::vector<DBTable>>>;

    const std::vector<PaletteItem>& tables(const TableAreas& areas);
    const std::vector<PaletteItem>& branches(const PaletteBranchEntries::Areas& areas);
    // How many times a cached list was built.
    int builds() const { return builds_; }

    static std::vector<TableInput> tableInputs(const TableAreas& areas);
    static std::vector<PaletteItem> tableItems(const TableAreas& areas, const std::vector<TableInput>& inputs);

private:
    std::optional<std::vector<TableInput>> tableInputs_;
    std::vector<PaletteItem> tables_;
    std::optional<std::vector<PaletteBranchEntries::Input>> branchInputs_;
    std::vector<PaletteItem> branches_;
    int builds_ = 0;
};

}  // namespace tolvan::ui
