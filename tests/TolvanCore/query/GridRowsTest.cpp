#include "TolvanCore/query/GridRows.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Row = GridRows::Row;
using Range = GridRows::Range;

// Rows whose one cell is their row number, for pages starting at `start`.
std::vector<Row> page(std::int64_t start, std::int64_t count) {
    std::vector<Row> rows;
    for (std::int64_t i = 0; i < count; ++i) rows.push_back({std::to_string(start + i)});
    return rows;
}

// `chunks` pages of 500 rows.
GridRows pages(int chunks) {
    GridRows rows;
    for (int i = 0; i < chunks; ++i) rows.append(page(rows.count, GridRows::pageSize));
    return rows;
}

TEST(GridRows, EmptyAndAppend) {
    GridRows rows{std::vector<Row>{}};
    EXPECT_TRUE(rows.chunks.empty());
    EXPECT_TRUE(rows.isEmpty());
    rows.append({});
    EXPECT_EQ(rows, GridRows());
    EXPECT_EQ(rows.first(), nullptr);

    const GridRows one{page(0, 3)};
    ASSERT_EQ(one.chunks.size(), 1u);
    EXPECT_EQ(one.count, 3);
    EXPECT_EQ(*one.first(), Row{"0"});
}

TEST(GridRows, FindsRowsByBinarySearch) {
    GridRows rows;
    rows.append(page(0, 500));
    rows.append(page(500, 500));
    rows.append(page(1000, 120));
    EXPECT_EQ(rows.count, 1120);
    const struct {
        std::int64_t number;
        std::optional<std::size_t> chunk;
    } cases[] = {{0, 0}, {499, 0}, {999, 1}, {1000, 2}, {1119, 2}, {1120, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const Row* row = rows.row(c.number);
        ASSERT_EQ(row != nullptr, c.chunk.has_value());
        if (!c.chunk) continue;
        EXPECT_EQ(rows.chunkIndex(c.number), *c.chunk);
        EXPECT_EQ(*row, Row{std::to_string(c.number)});
    }
    EXPECT_EQ(rows.chunkSpan(400, 1001), (std::pair<std::size_t, std::size_t>{0, 3}));
    EXPECT_EQ(rows.chunkSpan(400, 1121), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(GridRows, TrimFillAndReplace) {
    GridRows rows = pages(3);
    // Visible 1,200-1,240 with margin 100: only the third chunk is near.
    EXPECT_TRUE(rows.needsTrim(1200, 1240, 100, {}));
    EXPECT_EQ(rows.trim(1200, 1240, 100, {}), (std::vector<Range>{{0, 500}, {500, 1000}}));
    EXPECT_FALSE(rows.needsTrim(1200, 1240, 100, {}));
    EXPECT_EQ(rows.row(10), nullptr);
    EXPECT_FALSE(rows.isLoaded(10));
    EXPECT_EQ(rows.count, 1500);
    EXPECT_EQ(rows.loadedCount(), 500);
    EXPECT_FALSE(rows.replace(10, {"x"}));

    EXPECT_FALSE(rows.fill(10, page(0, 500)));    // not a chunk start
    EXPECT_FALSE(rows.fill(1000, page(0, 500)));  // loaded
    EXPECT_FALSE(rows.fill(1500, page(0, 500)));  // outside the rows
    EXPECT_TRUE(rows.fill(0, page(0, 480)));      // short: padded with empty rows
    EXPECT_EQ(*rows.row(479), Row{"479"});
    EXPECT_EQ(*rows.row(480), Row{});
    EXPECT_TRUE(rows.fill(500, page(500, 600)));  // long: cut to the chunk
    EXPECT_EQ(rows.chunks[1].rows->size(), 500u);
    EXPECT_EQ(rows.loadedCount(), 1500);

    EXPECT_TRUE(rows.replace(10, {"x"}));
    EXPECT_EQ(*rows.row(10), Row{"x"});
}

TEST(GridRows, KeptRowsHoldTheirChunk) {
    GridRows rows = pages(4);
    EXPECT_EQ(rows.trim(1800, 1900, 100, {20, 21}), (std::vector<Range>{{500, 1000}, {1000, 1500}}));
    EXPECT_TRUE(rows.isLoaded(20));
    // An empty window keeps only kept rows.
    EXPECT_EQ(rows.trim(10, 10, 0, {}), (std::vector<Range>{{0, 500}, {1500, 2000}}));
    EXPECT_EQ(rows.loadedCount(), 0);
}

TEST(GridRows, MissingRanges) {
    GridRows rows = pages(20);  // 10,000 rows
    rows.trim(9000, 9100, 0, {});
    // Visible 0-40 with margin 1,000: the window ends at 1,040, so the first three chunks.
    EXPECT_EQ(rows.missingRanges(0, 40, 1000), (std::vector<Range>{{0, 500}, {500, 1000}, {1000, 1500}}));
    EXPECT_EQ(rows.missingRanges(9500, 9400, 0), std::vector<Range>{});       // reversed
    EXPECT_EQ(rows.missingRanges(20000, 20100, 1000), std::vector<Range>{});  // far past the rows
    EXPECT_EQ(rows.missingRanges(std::vector<std::int64_t>{1200, 3, 9050, 1499, -5, 10000}),
              (std::vector<Range>{{0, 500}, {1000, 1500}}));
}

TEST(GridRows, Plan) {
    GridRows rows = pages(20);
    EXPECT_EQ(rows.plan(0, 40, false, {}), GridRows::Plan{});
    rows.trim(0, 40, 0, {});  // only the first chunk stays
    const GridRows::Plan far = rows.plan(9000, 9040, true, {});
    EXPECT_TRUE(far.trim);
    EXPECT_EQ(far.fetch, (std::vector<Range>{{8000, 8500}, {8500, 9000}, {9000, 9500}, {9500, 10000}}));
    EXPECT_FALSE(rows.plan(9000, 9040, true, {3}).trim);
    const GridRows::Plan near = rows.plan(2000, 2040, true, {});
    EXPECT_FALSE(near.trim);  // the trim window reaches back to row 0
    EXPECT_EQ(near.fetch, (std::vector<Range>{{1000, 1500}, {1500, 2000}, {2000, 2500}, {2500, 3000}, {3000, 3500}}));
}

TEST(GridRows, RowsFromChunksAndExtraPages) {
    GridRows rows = pages(2);
    rows.trim(0, 10, 0, {});  // the second chunk goes
    const std::map<std::int64_t, std::vector<Row>> extra = {{500, page(500, 3)}};
    EXPECT_EQ(rows.rows({501, 4, 503, 900, -1}, extra), (std::vector<Row>{{"501"}, {"4"}}));
    EXPECT_EQ(rows.rows({501}), std::vector<Row>{});
}

}  // namespace
}  // namespace tolvan
