/*
 * Checks the plan made from pasted text: a single field becomes a fill for the whole target range,
 * while several fields become separate cell edits that run right and down from the top left.
 */
#include "TolvanUI/models/grid/GridPastePlan.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using Cell = GridPastePlan::Cell;

CellEdit text(const char* t) { return CellEdit::value(std::string(t)); }

TEST(GridPastePlan, OneFieldFillsTheRangeAndBlocksGoCellByCell) {
    // Positions 1..3 hold data columns 2, 0 and 1 (moved columns); 4 is past the end.
    const auto dataColumnAt = [](int position) -> std::optional<std::int64_t> {
        switch (position) {
            case 1: return 2;
            case 2: return 0;
            case 3: return 1;
            default: return std::nullopt;
        }
    };
    // Left is a shown position, but the planned cells name data columns, so b in the two-by-two
    // case goes to position 2 and lands in column 0. The row count passed below is 10, so from row
    // 8 the lines land in 8 and 9 and the third is dropped. An empty field is an edit to empty
    // text, not NULL and not a skipped cell.
    const struct Case {
        const char* name;
        QString text;
        std::int64_t top;
        int left;
        std::optional<CellEdit> fill;
        std::vector<Cell> cells;
    } cases[] = {
        {"NULL alone fills with NULL", "NULL", 0, 1, CellEdit::null(), {}},
        {"one value fills", "x", 0, 1, text("x"), {}},
        {"a final line break adds nothing", "x\n", 0, 1, text("x"), {}},
        {"two by two",
         "a\tb\nc\td\n",
         3,
         1,
         std::nullopt,
         {{3, 2, text("a")}, {3, 0, text("b")}, {4, 2, text("c")}, {4, 0, text("d")}}},
        {"CRLF reads as LF and NULL in a block",
         "a\tNULL\r\nc",
         0,
         2,
         std::nullopt,
         {{0, 0, text("a")}, {0, 1, CellEdit::null()}, {1, 0, text("c")}}},
        {"extra fields are dropped", "a\tb\tc", 0, 2, std::nullopt, {{0, 0, text("a")}, {0, 1, text("b")}}},
        {"lines past the last row are dropped", "a\nb\nc", 8, 1, std::nullopt, {{8, 2, text("a")}, {9, 2, text("b")}}},
        {"empty fields are kept", "\tb\n", 0, 1, std::nullopt, {{0, 2, text("")}, {0, 0, text("b")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridPastePlan plan = GridPastePlan::make(c.text, c.top, c.left, 10, dataColumnAt);
        EXPECT_EQ(plan.fill, c.fill);
        EXPECT_EQ(plan.cells, c.cells);
    }
}

}  // namespace
}  // namespace tolvan::ui
