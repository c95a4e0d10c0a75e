/*
 * Resolves a grid position to what is shown there: loaded result rows come first and staged new
 * rows after them, and a staged edit takes the place of the loaded value. Both functions check the
 * row and the column before they read, so a position outside the grid gives an empty answer.
 */
#include "TolvanUI/models/grid/CellContent.h"

#include "TolvanCore/write/GridEdits.h"
#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {

CellContent CellContent::of(const GridData& data, const GridEdits& edits, std::int64_t row, std::int64_t index) {
    CellContent content;
    const std::int64_t loaded = data.rowCount();
    if (row < 0 || index < 0) return content;
    if (row < loaded) {
        const GridData::Row* values = data.row(row);
        if (!values || index >= static_cast<std::int64_t>(values->size())) return content;
        content.available = true;
        content.edit = edits.edit(row, index);
        // A DEFAULT edit leaves the value empty, just as NULL does; isDefault() tells the two
        // apart.
        if (!content.edit) content.value = (*values)[static_cast<std::size_t>(index)];
        else if (!content.edit->isDefault()) content.value = content.edit->text;
        return content;
    }
    // With 100 result rows, grid row 102 is inserted[2]. A column missing from that row's map
    // counts as DEFAULT.
    const std::int64_t newRow = row - loaded;
    if (newRow >= static_cast<std::int64_t>(edits.inserted.size())) return content;
    content.available = true;
    const auto& cells = edits.inserted[static_cast<std::size_t>(newRow)];
    const auto it = cells.find(index);
    content.edit = it == cells.end() ? CellEdit::defaultValue() : it->second;
    if (!content.edit->isDefault()) content.value = content.edit->text;
    return content;
}

bool CellContent::canOpenReference(const GridData& data, std::int64_t row, std::int64_t index, bool ownerOpens) {
    if (!ownerOpens || index < 0 || index >= static_cast<std::int64_t>(data.columns.size())) return false;
    if (!data.columns[static_cast<std::size_t>(index)].references) return false;
    if (row < 0 || row >= data.rowCount()) return false;
    const GridData::Row* values = data.row(row);
    if (!values || index >= static_cast<std::int64_t>(values->size())) return false;
    return (*values)[static_cast<std::size_t>(index)].has_value();
}

}  // namespace tolvan::ui
