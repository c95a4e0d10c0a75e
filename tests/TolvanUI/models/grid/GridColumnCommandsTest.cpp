/*
 * Checks the arithmetic behind pinning, unpinning and hiding grid columns, where position 0
 * belongs to the row numbers and the pinned count includes that column.
 */
#include "TolvanUI/models/grid/GridColumnCommands.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using Move = GridColumnCommands::Move;

TEST(GridColumnCommands, PinAndUnpinMoveAtTheFrozenEdge) {
    const struct Case {
        const char* name;
        bool pin;
        int position;
        int pinned;
        // A Move reads as from, to and the new pinned count. Pinning position 4 with 2 pinned
        // lands at 2, the first free slot, and gives 3; unpinning position 1 with 4 pinned lands
        // at 3, the last frozen slot, and gives 3.
        std::optional<Move> move;
    } cases[] = {
        {"pin a free column", true, 4, 2, Move{4, 2, 3}},
        {"pin the first free column", true, 2, 2, Move{2, 2, 3}},
        {"pin a frozen column", true, 1, 2, std::nullopt},
        {"pin after unpinning all", true, 3, 1, Move{3, 1, 2}},
        {"pin outside the table", true, 5, 2, std::nullopt},
        {"unpin the only frozen data column", false, 1, 2, Move{1, 1, 1}},
        {"unpin the first of three", false, 1, 4, Move{1, 3, 3}},
        {"unpin a free column", false, 3, 2, std::nullopt},
        {"unpin the row numbers", false, 0, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto move = c.pin ? GridColumnCommands::pin(c.position, c.pinned, 5)
                                : GridColumnCommands::unpin(c.position, c.pinned, 5);
        EXPECT_EQ(move, c.move);
    }
}

TEST(GridColumnCommands, TheLastVisibleDataColumnStays) {
    const struct Case {
        const char* name;
        // The state being asked for, not the present one. The limit on the last visible column
        // applies to hiding only, and visible leaves out the row numbers.
        bool hidden;
        int position;
        int visible;
        bool allowed;
    } cases[] = {
        {"hide one of two", true, 1, 2, true},
        {"hide the last visible", true, 1, 1, false},
        {"show with one visible", false, 2, 1, true},
        {"row-number column", true, 0, 3, false},
        {"outside the table", true, 4, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridColumnCommands::maySetHidden(c.hidden, c.position, 4, c.visible), c.allowed);
    }
}

}  // namespace
}  // namespace tolvan::ui
