/*
 * Checks how a commit row's lane lines become strokes: one per line, in the same order, with
 * coordinates relative to the row.
 */
#include "TolvanUI/models/log/LogGraphGeometry.h"

#include <gtest/gtest.h>

namespace tolvan::ui::testing {
namespace {

TEST(LogGraphGeometry, StrokesFollowTheLanes) {
    using Kind = CommitGraph::Line::Kind;
    using Shape = LogGraphGeometry::Stroke::Shape;
    CommitGraph::Row row;
    row.column = 0;
    row.lines = {{Kind::Pass, 2, 1, 3}, {Kind::Pass, 9, 8, 1}, {Kind::Into, 0, 0, 0}, {Kind::Out, 0, 1, 2}};
    const auto strokes = LogGraphGeometry::strokes(row);
    ASSERT_EQ(strokes.size(), 4u);
    // Column 2 has its centre at 2 * 10 + 5 = 25 and column 1 at 15; both control points sit at
    // half the row height of 24.
    EXPECT_EQ(strokes[0], (LogGraphGeometry::Stroke{Shape::Cubic, {25, 0}, {25, 12}, {15, 12}, {15, 24}, 3}));
    EXPECT_EQ(strokes[1].shape, Shape::Straight);  // both ends fold onto the last column
    // 75 is 7 * 10 + 5, so column 7 is the last.
    EXPECT_EQ(strokes[1].start.x, 75);
    EXPECT_EQ(strokes[2], (LogGraphGeometry::Stroke{Shape::Straight, {5, 0}, {}, {}, {5, 12}, 0}));
    EXPECT_EQ(strokes[3], (LogGraphGeometry::Stroke{Shape::Quadratic, {5, 12}, {15, 12}, {}, {15, 24}, 2}));
    EXPECT_EQ(LogGraphGeometry::node(row), (LogGraphGeometry::Point{5, 12}));
    EXPECT_EQ(LogGraphGeometry::columns(nullptr), 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
