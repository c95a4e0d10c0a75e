/*
 * Checks the tab-separated text made from a range of grid rows and chosen columns.
 */
#include "TolvanUI/models/grid/GridRangeText.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {
namespace {

TEST(GridRangeText, NullsTabsAndMissingColumns) {
    QueryResult::Column a{"a", "text", std::nullopt, std::nullopt, std::nullopt};
    // The second row has one value for three columns; the missing two come out empty, while NULL
    // is spelled out.
    GridData data({a, a, a}, {{std::string("x\ty"), std::nullopt, std::string("3")}, {std::string("line\nbreak")}}, {});
    EXPECT_EQ(GridRangeText::make(data, 0, 1, {0, 1, 2}), QStringLiteral("x y\tNULL\t3\nline break\t\t"));
    EXPECT_EQ(GridRangeText::make(data, 0, 5, {2}), QStringLiteral("3\n")) << "rows past the data give nothing";
}

}  // namespace
}  // namespace tolvan::ui
