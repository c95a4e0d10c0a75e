#include "TolvanUI/models/log/LogRowLayout.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan::ui::testing {
namespace {

using Span = LogRowLayout::Span;

// The drawn parts of a row, named, left to right.
std::vector<std::pair<std::string, Span>> drawn(const LogRowLayout::Parts& parts) {
    std::vector<std::pair<std::string, Span>> out;
    if (parts.graph.width > 0) out.emplace_back("graph", parts.graph);
    out.emplace_back("hash", parts.hash);
    if (parts.subject.width > 0) out.emplace_back("subject", parts.subject);
    if (parts.plus) out.emplace_back("plus", *parts.plus);
    if (parts.minus) out.emplace_back("minus", *parts.minus);
    out.emplace_back("author", parts.author);
    out.emplace_back("date", parts.date);
    return out;
}

TEST(LogRowLayout, ANarrowRowTakesItsWidthFromTheSubjectAloneAndNoPartLiesOverAnother) {
    LogRowLayout::Widths withGraph{.graph = 80, .hash = 56, .subject = 300, .plus = 24, .minus = 24, .author = 90};
    LogRowLayout::Widths plain{.graph = 0, .hash = 56, .subject = 300, .author = 140};
    // Every part but the subject at its own width, with the least gaps.
    auto least = [](const LogRowLayout::Widths& w) {
        int sum = 2 * LogRowLayout::kInset + w.hash + LogRowLayout::kGap + LogRowLayout::kSubjectGap + w.author +
                  LogRowLayout::kGap + LogRowLayout::kDateWidth;
        if (w.graph > 0) sum += w.graph + LogRowLayout::kGap;
        if (w.plus) sum += *w.plus + LogRowLayout::kFigureGap + *w.minus + LogRowLayout::kGap;
        return sum;
    };
    struct Case {
        const char* name;
        LogRowLayout::Widths widths;
        int width;
        int subject;  // the subject's width once placed
    };
    const Case cases[] = {
        {"wide, graph and figures", withGraph, 1200, 300},
        {"subject just fits", withGraph, least(withGraph) + 300, 300},
        {"one short of the subject", withGraph, least(withGraph) + 299, 299},
        {"narrow split column", withGraph, 500, 500 - least(withGraph)},
        {"no room for the subject", withGraph, least(withGraph), 0},
        {"very narrow", withGraph, 200, 0},
        {"narrower than the graph", withGraph, 40, 0},
        {"wide, no graph, no figures", plain, 900, 300},
        {"narrow, no graph, no figures", plain, 400, 400 - least(plain)},
        {"very narrow, no graph, no figures", plain, 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int left = 30;
        const LogRowLayout::Parts parts = LogRowLayout::place(left, left + c.width, c.widths);

        // The graph and the hash stay where a wide row has them.
        EXPECT_EQ(parts.graph.left, left + LogRowLayout::kInset);
        EXPECT_EQ(parts.graph.width, c.widths.graph);
        EXPECT_EQ(parts.hash.left, left + LogRowLayout::kInset + (c.widths.graph > 0 ? c.widths.graph + 10 : 0));
        // Only the subject gives up width.
        EXPECT_EQ(parts.subject.width, c.subject);
        EXPECT_EQ(parts.subjectCut, c.subject < c.widths.subject);
        EXPECT_EQ(parts.hash.width, c.widths.hash);
        EXPECT_EQ(parts.author.width, c.widths.author);
        EXPECT_EQ(parts.date.width, LogRowLayout::kDateWidth);
        if (c.widths.plus) {
            ASSERT_TRUE(parts.plus && parts.minus);
            EXPECT_EQ(parts.plus->width, *c.widths.plus);
            EXPECT_EQ(parts.minus->width, *c.widths.minus);
        }
        // Left to right in their order, none over another.
        const auto row = drawn(parts);
        for (std::size_t i = 1; i < row.size(); ++i) {
            SCOPED_TRACE(row[i - 1].first + " then " + row[i].first);
            EXPECT_LE(row[i - 1].second.right(), row[i].second.left);
        }
        // While the row is wide enough, the date ends at its right inset;
        // narrower, the row runs on past it, the date first.
        const int inner = left + c.width - LogRowLayout::kInset;
        if (c.width >= least(c.widths)) {
            EXPECT_EQ(parts.date.right(), inner);
        } else {
            EXPECT_GT(parts.date.right(), inner);
            EXPECT_EQ(parts.date.right() - least(c.widths) + 2 * LogRowLayout::kInset, left + LogRowLayout::kInset);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
