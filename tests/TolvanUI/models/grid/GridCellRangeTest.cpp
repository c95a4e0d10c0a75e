/*
 * Exercises a rectangular cell selection that is set or extended by select and from which moved
 * computes a target cell inside the grid.
 */
#include "TolvanUI/models/grid/GridCellRange.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(GridCellRange, SelectsOnlyCellsAndExtendsFromTheAnchor) {
    GridCellRange range;
    EXPECT_FALSE(range.select(0, 0, false, 10, 4)) << "the row-number column holds no cell";
    EXPECT_FALSE(range.select(10, 1, false, 10, 4));
    EXPECT_FALSE(range.select(0, 4, false, 10, 4));
    EXPECT_FALSE(range.exists());

    // The anchor (2, 3) and the focus (5, 1) run in opposite directions on the two axes, so the
    // bounds sort each axis: rows 2 to 5, positions 1 to 3.
    ASSERT_TRUE(range.select(2, 3, false, 10, 4));
    ASSERT_TRUE(range.select(5, 1, true, 10, 4));
    EXPECT_EQ(range.bounds(), (GridCellRange::Bounds{2, 5, 1, 3}));
    EXPECT_TRUE(range.contains(4, 2));
    EXPECT_FALSE(range.contains(6, 2));
    EXPECT_TRUE(range.isFocus(5, 1));

    ASSERT_TRUE(range.select(7, 2, false, 10, 4));
    EXPECT_EQ(range.bounds(), (GridCellRange::Bounds{7, 7, 2, 2}));
}

TEST(GridCellRange, MovesAreClampedToTheGrid) {
    GridCellRange range;
    EXPECT_FALSE(range.moved(1, 0, 10, 4)) << "no focus, no move";
    range.select(9, 3, false, 10, 4);
    const struct Case {
        const char* name;
        int rows;
        int positions;
        GridCellRange::Cell expected;
    } cases[] = {
        {"down on the last row stays", 1, 0, {9, 3}},
        {"right in the last column stays", 0, 1, {9, 3}},
        {"left", 0, -1, {9, 2}},
        {"left never reaches the row numbers", 0, -5, {9, 1}},
        {"up", -3, 0, {6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // moved leaves the range alone, so each case starts at (9, 3). Position 0 is the
        // row-number column, hence 3 - 5 stops at 1.
        EXPECT_EQ(range.moved(c.rows, c.positions, 10, 4), c.expected);
    }
}

}  // namespace
}  // namespace tolvan::ui
