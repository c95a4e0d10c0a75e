#include "TolvanCore/query/RowBatch.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Row = QueryResult::Row;
using Rows = std::vector<Row>;

TEST(RowBatch, RowsComeBackAsTheyWentIn) {
    const struct Case {
        const char* name;
        Rows rows;
    } cases[] = {
        {"none", {}},
        {"nulls and empty texts", {{std::nullopt, std::string(), std::string("a")}, {std::nullopt, std::nullopt}}},
        {"a row of no cells between others", {{std::string("x")}, {}, {std::string("y"), std::nullopt}}},
        {"null last and first", {{std::nullopt}, {std::string("\u00e9t\u00e9"), std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowBatch batch(c.rows);
        ASSERT_EQ(batch.size(), c.rows.size());
        EXPECT_EQ(batch.toRows(), c.rows);
        for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(batch.row(r), c.rows[r]);
    }
}

TEST(RowBatch, CellsWrittenOneByOneEqualTheSameRowsPacked) {
    RowBatch built;
    built.beginRow();
    built.addText("1");
    built.addNull();
    built.addValidText("caf\xE9");  // Latin-1 gets a replacement character
    built.beginRow();
    built.addText("pieces");
    built.addText("");
    built.addNull();
    const Rows expected = {{"1", std::nullopt, "caf\xEF\xBF\xBD"}, {"pieces", "", std::nullopt}};
    EXPECT_EQ(built.toRows(), expected);
    EXPECT_EQ(built, RowBatch(expected));
    // A row's text is one span from its first cell's start to its last cell's end.
    EXPECT_EQ(built.cellStart(built.first(1)), 7u);
    EXPECT_EQ(built.cellEnd(built.end(1) - 1), 13u);
    built.clear();
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(built.cellCount(), 0u);
}

}  // namespace
}  // namespace tolvan
