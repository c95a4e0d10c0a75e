/*
 * Fills a GridMemory, resets it with a new identity, and checks that the new identity is all it
 * then holds.
 */
#include "TolvanUI/models/grid/GridMemory.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(GridMemory, ResetForgetsEverythingAndTakesTheIdentity) {
    GridMemory memory;
    memory.identity = 4;
    memory.origin = QPointF(3, 4);
    memory.anchor = GridMemory::Cell{1, 2};
    memory.focus = GridMemory::Cell{2, 2};
    memory.rows = {1, 2};
    memory.pinned = 2;
    memory.columns = {GridMemory::Column{"a", 80, false}};
    memory.reset(9);
    EXPECT_EQ(memory.identity, std::optional<std::int64_t>(9));
    // The OR is false only when all four fields are unset, so a single leftover fails it.
    EXPECT_FALSE(memory.origin || memory.anchor || memory.focus || memory.pinned);
    EXPECT_TRUE(memory.rows.empty() && memory.columns.empty());
}

}  // namespace
}  // namespace tolvan::ui
