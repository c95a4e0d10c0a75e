#pragma once
// The grid's cell range: the cell where it starts (anchor) and the cell the
// keyboard moves (focus), both as (row, table column position). Position 0
// is the row-number column, so cells live at positions 1 and above. The
// range is the rectangle between the two, both ends included; it exists only
// while both are set. Pure value; GUI thread only as part of a grid.

#include <cstdint>
#include <optional>

namespace tolvan::ui {

struct GridCellRange {
    struct Cell {
        std::int64_t row = 0;
        int column = 0;  // table column position
        bool operator==(const Cell&) const = default;
    };
    struct Bounds {
        std::int64_t top = 0;
        std::int64_t bottom = 0;  // included
        int left = 0;
        int right = 0;  // included
        bool operator==(const Bounds&) const = default;
    };

    std::optional<Cell> anchor;
    std::optional<Cell> focus;

    bool exists() const { return anchor && focus; }
    std::optional<Bounds> bounds() const;
    bool contains(std::int64_t row, int position) const;
    bool isFocus(std::int64_t row, int position) const {
        return focus && focus->row == row && focus->column == position;
    }
    void clear() {
        anchor.reset();
        focus.reset();
    }

    // A new range at the cell, or (with `extend` and an anchor) the range
    // from the anchor to it. False, changing nothing, for a cell outside
    // rows 0..<rowCount or positions 1..<columnCount.
    bool select(std::int64_t row, int position, bool extend, std::int64_t rowCount, int columnCount);
    // The cell the focus lands on when moved by (rows, positions), clamped to
    // the grid's rows and to positions 1 and above; none without a focus.
    std::optional<Cell> moved(std::int64_t rows, int positions, std::int64_t rowCount, int columnCount) const;

    bool operator==(const GridCellRange&) const = default;
};

}  // namespace tolvan::ui
