#pragma once
// Where pasted text goes in the grid: one value fills every cell of the cell
// range; a block of lines and tab-separated fields goes cell by cell from
// the range's top-left cell, never past the last grid row and never into the
// row-number column or past the last table column. "NULL" alone in a field
// stands for SQL NULL. Pure; any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/write/CellEdit.h"

namespace tolvan::ui {

struct GridPastePlan {
    struct Cell {
        std::int64_t row = 0;
        std::int64_t index = 0;  // data column index
        CellEdit value;
        bool operator==(const Cell&) const = default;
    };

    // Set when the text is one field: it goes into every cell of the range.
    std::optional<CellEdit> fill;
    std::vector<Cell> cells;

    // `dataColumnAt` gives a table position's data column index, none for
    // the row-number column, a position past the last column or a column
    // without one.
    static GridPastePlan make(const QString& text, std::int64_t top, int left, std::int64_t rowCount,
                              const std::function<std::optional<std::int64_t>(int position)>& dataColumnAt);
    // Lines of fields: "\r\n" read as "\n"; a last line that is one empty
    // field (the text ended with a line break) dropped.
    static std::vector<std::vector<QString>> fields(const QString& text);
    static CellEdit valueOf(const QString& field);

    bool operator==(const GridPastePlan&) const = default;
};

}  // namespace tolvan::ui
