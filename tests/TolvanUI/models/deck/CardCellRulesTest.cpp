/*
 * Checks which card kinds have a resize range and how a dragged height is rounded and held within
 * such a range.
 */
#include "TolvanUI/models/deck/CardCellRules.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(CardCellRules, HandlesAndTheirRanges) {
    EXPECT_EQ(CardCellRules::resizeRange(CardKind::Note), std::nullopt);
    EXPECT_EQ(CardCellRules::resizeRange(CardKind::Sql), (HeightRange{240, 900}));
    EXPECT_EQ(CardCellRules::resizeRange(CardKind::File), (HeightRange{240, 1400}));
    const HeightRange query{240, 900};
    EXPECT_EQ(CardCellRules::draggedHeight(420, 1000, query), 900);
    EXPECT_EQ(CardCellRules::draggedHeight(420, -500, query), 240);
    // 420 + 10.6 is 430.6, which rounds to 431; cutting off the fraction would give 430.
    EXPECT_EQ(CardCellRules::draggedHeight(420, 10.6, query), 431);
    EXPECT_EQ(CardCellRules::draggedHeight(420, 1000, HeightRange{240, 1400}), 1400);
}

}  // namespace
}  // namespace tolvan::ui
