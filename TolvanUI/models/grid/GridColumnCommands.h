#pragma once
// What the header menu's column commands do to the grid's column order:
// pinning moves a column to the right end of the frozen block, unpinning
// moves it just past the block, and hiding never takes the last visible
// data column. Positions count table columns from the left, 0 being the
// row-number column, which always stays first and frozen. Pure functions;
// any thread.

#include <optional>

namespace tolvan::ui {

class GridColumnCommands {
public:
    // Move the column at `from` to `to`, then freeze `pinned` columns.
    struct Move {
        int from = 0;
        int to = 0;
        int pinned = 1;
        bool operator==(const Move&) const = default;
    };

    // None when the column is already frozen or outside the table.
    static std::optional<Move> pin(int position, int pinned, int columnCount);
    // None when the column is not a frozen data column.
    static std::optional<Move> unpin(int position, int pinned, int columnCount);
    // Whether the hidden flag of the column may change: only data columns,
    // and hiding needs another visible data column to remain.
    // `visibleDataColumns` counts the visible table columns after the first.
    static bool maySetHidden(bool hidden, int position, int columnCount, int visibleDataColumns);
};

}  // namespace tolvan::ui
