/*
 * Works out the rectangle from its two end cells on demand, so the focus may lie on either side of
 * the anchor and crossing it needs no swap.
 */
#include "TolvanUI/models/grid/GridCellRange.h"

#include <algorithm>

namespace tolvan::ui {

std::optional<GridCellRange::Bounds> GridCellRange::bounds() const {
    if (!exists()) return std::nullopt;
    return Bounds{std::min(anchor->row, focus->row), std::max(anchor->row, focus->row),
                  std::min(anchor->column, focus->column), std::max(anchor->column, focus->column)};
}

bool GridCellRange::contains(std::int64_t row, int position) const {
    const auto b = bounds();
    return b && row >= b->top && row <= b->bottom && position >= b->left && position <= b->right;
}

bool GridCellRange::select(std::int64_t row, int position, bool extend, std::int64_t rowCount, int columnCount) {
    if (row < 0 || row >= rowCount || position < 1 || position >= columnCount) return false;
    // Extending keeps the anchor: from (5, 3) to (2, 4) the range covers rows 2 to 5 and columns 3
    // to 4.
    if (!(extend && anchor)) anchor = Cell{row, position};
    focus = Cell{row, position};
    return true;
}

std::optional<GridCellRange::Cell> GridCellRange::moved(std::int64_t rows, int positions, std::int64_t rowCount,
                                                        int columnCount) const {
    // With one column there is just the row-number column, and std::clamp needs a lower bound no
    // greater than the upper one.
    if (!focus || rowCount <= 0 || columnCount <= 1) return std::nullopt;
    return Cell{std::clamp<std::int64_t>(focus->row + rows, 0, rowCount - 1),
                std::clamp(focus->column + positions, 1, columnCount - 1)};
}

}  // namespace tolvan::ui
