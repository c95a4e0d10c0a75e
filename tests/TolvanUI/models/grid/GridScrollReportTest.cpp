/*
 * Checks when a scroll position yields a report and when that report asks for more rows.
 */
#include "TolvanUI/models/grid/GridScrollReport.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(GridScrollReport, AsksForMoreWithin100RowsOfTheEnd) {
    // The reported end is one past the last visible row. Of 120 rows, an end of 19 leaves 101 and
    // asks for nothing; 20 leaves exactly 100 and asks.
    const struct Case {
        const char* name;
        std::int64_t location, length, rows;
        std::optional<GridScrollReport> expected;
    } cases[] = {
        {"no rows, no report", 0, 0, 0, std::nullopt},
        {"rows 0...18 of 120", 0, 19, 120, GridScrollReport{0, 19, false}},
        {"rows 0...19 of 120", 0, 20, 120, GridScrollReport{0, 20, true}},
        {"an empty view still reports one row", 5, 0, 1000, GridScrollReport{5, 6, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridScrollReport::make(c.location, c.length, c.rows), c.expected);
    }
}

}  // namespace
}  // namespace tolvan::ui
