#pragma once
// The changes staged in one data grid before anything reaches the database:
// cell edits of loaded rows, rows marked for deletion and new rows. Row
// numbers are positions in the grid's rows (from 0); column numbers are
// positions in its columns. New rows are addressed by their index in
// `inserted`. A plain value owned by one grid; no locking.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/write/CellEdit.h"

namespace tolvan {

struct GridEdits {
    using RowEdits = std::map<std::int64_t, CellEdit>;  // column number to edit

    // No entry is ever an empty map: the operations drop a row's entry with its last edit.
    std::map<std::int64_t, RowEdits> cells;
    std::set<std::int64_t> deleted;
    std::vector<RowEdits> inserted;  // in the order they were added; a missing column is not written

    bool isEmpty() const { return cells.empty() && deleted.empty() && inserted.empty(); }
    bool isDirty() const { return !isEmpty(); }
    // Edited rows that are not marked deleted, plus deleted rows, plus new rows.
    std::int64_t changeCount() const;

    std::optional<CellEdit> edit(std::int64_t row, std::int64_t column) const;
    // Stages an edit of a loaded cell; an edit that equals the loaded value
    // (a default never does) removes the staged one instead.
    void set(std::int64_t row, std::int64_t column, CellEdit edit, const std::optional<std::string>& loaded);
    void clear(std::int64_t row, std::int64_t column);
    // Appends a new row and answers its index.
    std::size_t insertRow(RowEdits row = {});
    // An index outside `inserted` is ignored.
    void setInserted(std::size_t index, std::int64_t column, CellEdit edit);
    // Marks the rows, or unmarks them when every one is already marked, and
    // removes the listed new rows (highest index first, so none shifts).
    void toggleDelete(const std::vector<std::int64_t>& rows, const std::vector<std::size_t>& newRows);
    bool isDeleted(std::int64_t row) const { return deleted.contains(row); }
    // Rows with cell edits or deletions: the grid keeps them in memory while edits are staged.
    std::set<std::int64_t> touchedRows() const;
    void removeAll();

    bool operator==(const GridEdits&) const = default;
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::GridEdits> {
    std::size_t operator()(const tolvan::GridEdits& e) const noexcept;
};
