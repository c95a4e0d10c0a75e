/*
 * Turns a header command into one column move and a new frozen count, or into nothing where the
 * command does not apply.
 */
#include "TolvanUI/models/grid/GridColumnCommands.h"

#include <algorithm>

namespace tolvan::ui {

std::optional<GridColumnCommands::Move> GridColumnCommands::pin(int position, int pinned, int columnCount) {
    if (position < pinned || position <= 0 || position >= columnCount) return std::nullopt;
    // With 2 columns frozen, pinning position 5 moves it to 2 and freezes 3.
    return Move{position, pinned, pinned + 1};
}

// With 3 columns frozen, unpinning position 1 moves it to 2 and leaves 2 frozen.
std::optional<GridColumnCommands::Move> GridColumnCommands::unpin(int position, int pinned, int columnCount) {
    if (position <= 0 || position >= pinned || position >= columnCount) return std::nullopt;
    // The row-number column stays frozen whatever is unpinned.
    return Move{position, pinned - 1, std::max(pinned - 1, 1)};
}

bool GridColumnCommands::maySetHidden(bool hidden, int position, int columnCount, int visibleDataColumns) {
    if (position <= 0 || position >= columnCount) return false;
    // Showing is not limited; hiding needs two because the count includes the column about to go.
    return !hidden || visibleDataColumns >= 2;
}

}  // namespace tolvan::ui
