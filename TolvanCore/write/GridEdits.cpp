/*
 * Holds the staged changes of a grid: cell edits by row and column, rows marked for deletion, and
 * new rows. Loaded rows are addressed by number and new rows by their position in the inserted
 * list. Marking a loaded row leaves its cell edits in place, so unmarking it brings them back into
 * the count.
 */
#include "TolvanCore/write/GridEdits.h"

#include <algorithm>

namespace tolvan {
namespace {

void mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

std::size_t hashRow(const GridEdits::RowEdits& row) {
    std::size_t seed = row.size();
    for (const auto& [column, edit] : row) {
        mix(seed, std::hash<std::int64_t>{}(column));
        mix(seed, std::hash<CellEdit>{}(edit));
    }
    return seed;
}

}  // namespace

// Counts rows, not cells. Two edits in row 1, one in row 2, row 2 marked deleted and one new row
// give 3: the deletion, the insertion and row 1.
std::int64_t GridEdits::changeCount() const {
    std::int64_t count = static_cast<std::int64_t>(deleted.size() + inserted.size());
    for (const auto& [row, edits] : cells)
        if (!edits.empty() && !deleted.contains(row)) ++count;
    return count;
}

std::optional<CellEdit> GridEdits::edit(std::int64_t row, std::int64_t column) const {
    const auto r = cells.find(row);
    if (r == cells.end()) return std::nullopt;
    const auto c = r->second.find(column);
    if (c == r->second.end()) return std::nullopt;
    return c->second;
}

void GridEdits::set(std::int64_t row, std::int64_t column, CellEdit edit, const std::optional<std::string>& loaded) {
    // Typing a cell back to what the database holds leaves nothing staged.
    if (!edit.isDefault() && edit.text == loaded) {
        clear(row, column);
        return;
    }
    cells[row][column] = std::move(edit);
}

void GridEdits::clear(std::int64_t row, std::int64_t column) {
    const auto r = cells.find(row);
    if (r == cells.end()) return;
    r->second.erase(column);
    // A row left without edits is removed, otherwise touchedRows would still report it.
    if (r->second.empty()) cells.erase(r);
}

// The returned index holds until toggleDelete removes a new row before it, which shifts the later
// ones down.
std::size_t GridEdits::insertRow(RowEdits row) {
    inserted.push_back(std::move(row));
    return inserted.size() - 1;
}

void GridEdits::setInserted(std::size_t index, std::int64_t column, CellEdit edit) {
    if (index >= inserted.size()) return;
    // A new row has no loaded value to compare with, so the edit is stored as given.
    inserted[index][column] = std::move(edit);
}

void GridEdits::toggleDelete(const std::vector<std::int64_t>& rows, const std::vector<std::size_t>& newRows) {
    if (!rows.empty()) {
        // A mixed selection is marked as a whole: with row 1 marked, toggling 1 and 2 marks both,
        // and toggling them again unmarks both.
        const bool allMarked =
            std::all_of(rows.begin(), rows.end(), [&](std::int64_t r) { return deleted.contains(r); });
        for (std::int64_t r : rows) {
            if (allMarked) deleted.erase(r);
            else deleted.insert(r);
        }
    }
    std::vector<std::size_t> indexes = newRows;
    // New rows are removed outright, highest index first, so that an erase does not shift the
    // positions still to come. Repeated indexes are dropped, or the second erase would hit a
    // neighbouring row.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (std::size_t i : indexes)
        if (i < inserted.size()) inserted.erase(inserted.begin() + static_cast<std::ptrdiff_t>(i));
}

// Marked and edited rows together, each once; new rows have no row number and are not included.
std::set<std::int64_t> GridEdits::touchedRows() const {
    std::set<std::int64_t> rows = deleted;
    for (const auto& entry : cells) rows.insert(entry.first);
    return rows;
}

void GridEdits::removeAll() {
    cells.clear();
    deleted.clear();
    inserted.clear();
}

}  // namespace tolvan

std::size_t std::hash<tolvan::GridEdits>::operator()(const tolvan::GridEdits& e) const noexcept {
    std::size_t seed = 0;
    for (const auto& [row, edits] : e.cells) {
        tolvan::mix(seed, std::hash<std::int64_t>{}(row));
        tolvan::mix(seed, tolvan::hashRow(edits));
    }
    // The offsets 1 and 2 make a deleted row or a new row mix in differently from the same value
    // without them.
    for (std::int64_t row : e.deleted) tolvan::mix(seed, std::hash<std::int64_t>{}(row) + 1);
    for (const auto& row : e.inserted) tolvan::mix(seed, tolvan::hashRow(row) + 2);
    return seed;
}
