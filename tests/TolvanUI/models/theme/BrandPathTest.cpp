/*
 * Checks how path text becomes a list of drawing operations, and how the mark, tile and lockup
 * take their sizes from the space given. The parser cases compare whole lists, so a missing, extra
 * or misplaced operation fails; the size cases compare numbers worked out from the same ratios.
 */
#include "TolvanUI/models/theme/BrandPath.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using Op = BrandPathOp;
using K = BrandPathOp::Kind;

Op move(double x, double y) { return {K::Move, {x, y}, {}}; }
Op line(double x, double y) { return {K::Line, {x, y}, {}}; }
// The arguments follow the path text, control point first, while the operation stores its end
// point first.
Op quad(double cx, double cy, double x, double y) { return {K::Quad, {x, y}, {cx, cy}}; }
// A close carries the point where the pen stood, not the start of the subpath: after a last line
// to 10 10 it holds 10 10.
Op close(double x, double y) { return {K::Close, {x, y}, {}}; }

TEST(BrandPath, ReadsAbsoluteCommandsAndDropsWhatItCannotRead) {
    const struct {
        const char* data;
        std::vector<Op> ops;
    } cases[] = {
        {"M 0 0 10 0 10 10 Z", {move(0, 0), line(10, 0), line(10, 10), close(10, 10)}},
        {"M0,0L10-5H5", {move(0, 0), line(10, -5), line(5, -5)}},
        {"0 0 L 4 4", {move(0, 0), line(4, 4)}},          // numbers before a letter belong to M
        {"L 1 2 x 3 4 L 5 6", {line(1, 2), line(5, 6)}},  // an unknown letter's numbers are ignored
        {"M 0 0 L 5 5 Z 7 7 H 9", {move(0, 0), line(5, 5), close(5, 5), line(9, 5)}},
        {"m 1 1 l 2 2 z", {}},                    // lower case is unknown
        {"M 1.5.5 2 3 4", {move(2, 3)}},          // two decimal points: dropped
        {"Q 1 2 3 4 Q 5 6", {quad(1, 2, 3, 4)}},  // a group cut short is ignored
        {"M +1 2", {move(1, 2)}},
        {"M 1\n2\tL 3 4", {move(1, 2), line(3, 4)}},
        {"", {}},
    };
    // Dropped input must not shift what follows: in "Z 7 7 H 9" the pair after Z is ignored, so H
    // keeps the y of 5 and ends at 9 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(BrandPath::parse(QString::fromUtf8(c.data)), c.ops);
    }
}

TEST(BrandPath, MarkIsAnchoredTopLeftInItsSquare) {
    const BrandRect stem = BrandPath::stem({0, 0, 200, 100});
    // The shorter side, 100, sets the square, and the mark is drawn on a grid of 104 units.
    const double u = 100.0 / 104;
    EXPECT_DOUBLE_EQ(stem.x, 44 * u);
    EXPECT_DOUBLE_EQ(stem.y, 6 * u);
    EXPECT_DOUBLE_EQ(stem.width, 16 * u);
    EXPECT_DOUBLE_EQ(stem.height, 92 * u);
    EXPECT_LE(stem.x + stem.width, 100.0);  // the right half stays empty

    // At a side of 104 one unit is 1, so the stem runs from 44 to 44 + 16 = 60.
    const auto boxes = BrandPath::boxes({0, 0, 104, 104});
    ASSERT_EQ(boxes.size(), 4u);
    // Each hole's inner edge lies on an edge of the stem.
    EXPECT_DOUBLE_EQ(boxes[1].rect.x + boxes[1].rect.width, 44);
    EXPECT_DOUBLE_EQ(boxes[3].rect.x, 60);
    EXPECT_DOUBLE_EQ(boxes[0].radius, 14);
    EXPECT_EQ(boxes[2].corner, BrandBox::Corner::TopRight);
}

TEST(BrandPath, TileAndLockupMeasures) {
    EXPECT_DOUBLE_EQ(BrandPath::tileRadius(112), 25.15);
    EXPECT_NEAR(BrandPath::tileMarkSide(112), 65.025272, 1e-6);
    // Half the side halves the measures: 25.15 becomes 12.575.
    EXPECT_NEAR(BrandPath::tileRadius(56), 12.575, 1e-9);
    EXPECT_NEAR(BrandPath::tileMarkSide(56), 32.512636, 1e-6);
    EXPECT_NEAR(BrandPath::lockupGap(56), 9.3632, 1e-9);
    EXPECT_NEAR(BrandPath::lockupWordmarkScale(56) * BrandPath::kWordmarkHeight, 33.15312, 1e-6);
    EXPECT_NEAR(BrandPath::lockupWordmarkScale(56) * BrandPath::kWordmarkWidth, 168.46368, 1e-6);
}

TEST(BrandPath, WordmarkScaleKeepsProportions) {
    const double w = BrandPath::kWordmarkWidth;
    const double h = BrandPath::kWordmarkHeight;
    const struct {
        double width, height, scale;
    } cases[] = {
        {w, h, 1},       {2 * w, h, 1},                       // too wide: the height decides
        {w, 3 * h, 1},                                        // too high: the width decides
        {w / 2, h, 0.5}, {168.46368, 33.15312, 56 * 0.0066},  // the About window's lockup
        {0, 0, 0},       {0, 100, 0},
    };
    // The scale is the smaller of the two ratios, and a zero width gives 0 whatever the height.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        EXPECT_NEAR(BrandPath::wordmarkScale(c.width, c.height), c.scale, 1e-9);
    }
}

}  // namespace
}  // namespace tolvan::ui
