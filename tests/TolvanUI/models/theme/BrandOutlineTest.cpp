#include "TolvanUI/models/theme/BrandOutline.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using Op = BrandPathOp;
using K = BrandPathOp::Kind;

TEST(BrandOutline, BuiltInWordmarkIsClosedSubpathsInsideTheInsetBox) {
    // Only the commands the reader knows, spaces and line breaks: no commas,
    // no signs, nothing a stricter reader would take differently.
    for (const QChar c : BrandOutline::wordmarkData()) {
        ASSERT_TRUE(c.isDigit() || QStringLiteral("MLHVQZ. \n").contains(c)) << "unexpected " << int(c.unicode());
    }
    const auto& ops = BrandOutline::wordmark();
    EXPECT_EQ(&ops, &BrandOutline::wordmark());  // parsed once, then shared
    ASSERT_FALSE(ops.empty());
    const auto inside = [](const BrandPoint& p) { return p.x >= 8 && p.x <= 447.8 && p.y >= 8 && p.y <= 81.7; };
    int subpaths = 0;
    bool open = false;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(i);
        const Op& op = ops[i];
        if (op.kind == K::Move) {
            EXPECT_FALSE(open) << "a subpath left open";
            open = true;
            ++subpaths;
        } else {
            ASSERT_TRUE(open) << "drawing outside a subpath";
            if (op.kind == K::Close) open = false;
        }
        EXPECT_TRUE(inside(op.to)) << op.to.x << " " << op.to.y;
        // A quadratic curve stays inside the triangle of its ends and control.
        if (op.kind == K::Quad) {
            EXPECT_TRUE(inside(op.control)) << op.control.x << " " << op.control.y;
        }
    }
    EXPECT_FALSE(open) << "the last subpath is not closed";
    EXPECT_GE(subpaths, 9);  // at least one per letter of "Tolvanbox"
}

}  // namespace
}  // namespace tolvan::ui
