/*
 * Checks that stored editor positions are fitted to a text that may have become shorter, and that
 * a scroll origin is restored just when it is above zero.
 */
#include "TolvanUI/models/editor/EditorPlacement.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(EditorPlacement, OffsetsAndRangesStayInsideTheText) {
    EXPECT_EQ(EditorPlacement::caret(12, 5), 5);
    EXPECT_EQ(EditorPlacement::caret(-3, 5), 0);
    EXPECT_EQ(EditorPlacement::caret(3, 5), 3);
    const struct {
        // Start and end are offsets, not a length: 90 with length 30 in 100 characters gives 90 to
        // 100. A negative length gives an empty range at its start.
        qsizetype location, length, textLength, start, end;
    } cases[] = {
        {500, 10, 100, 100, 100},  // far past the end: an empty range at the end
        {90, 30, 100, 90, 100},
        {10, 5, 100, 10, 15},
        {10, -5, 100, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(EditorPlacement::selection(c.location, c.length, c.textLength), std::make_pair(c.start, c.end));
    }
}

TEST(EditorPlacement, OnlyAnOriginBelowTheTopIsRestored) {
    EXPECT_FALSE(EditorPlacement::restores(std::nullopt));
    EXPECT_FALSE(EditorPlacement::restores(0));
    EXPECT_TRUE(EditorPlacement::restores(120));
}

}  // namespace
}  // namespace tolvan::ui
