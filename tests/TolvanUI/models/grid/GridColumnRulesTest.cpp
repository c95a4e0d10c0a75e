/*
 * Checks the rules that turn a result column into its grid presentation: identifier, alignment,
 * header texts and widths. Text measuring is passed in as functions, so the tests use a fixed
 * width per character and the expected widths can be worked out by hand. The width for a column's
 * values starts from the measured text, adds 22 and is kept between 50 and 360, while the
 * row-number column follows its own digit-based formula.
 */
#include "TolvanUI/models/grid/GridColumnRules.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {
namespace {

QueryResult::Column column(std::string name, std::string type) {
    return QueryResult::Column{std::move(name), std::move(type), std::nullopt, std::nullopt, std::nullopt};
}

TEST(GridColumnRules, IdentifiersNameDataColumns) {
    EXPECT_EQ(GridColumnRules::identifier(12), QStringLiteral("c12"));
    const struct Case {
        const char* id;
        // Only c followed by digits alone maps back to an index; the row-number identifier and
        // near misses such as c-1 give nothing.
        std::optional<std::int64_t> index;
    } cases[] = {{"c0", 0},           {"c17", 17},           {"rownumber", std::nullopt},
                 {"c", std::nullopt}, {"c1x", std::nullopt}, {"c-1", std::nullopt},
                 {"x1", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GridColumnRules::dataColumn(QString::fromLatin1(c.id)), c.index);
    }
}

// The type text is compared as written: BIGINT in capitals is not right-aligned, and neither is
// int4[] in spite of its numeric element type.
TEST(GridColumnRules, NumbersAlignRightButNotArraysOrOtherSpellings) {
    const struct Case {
        const char* type;
        bool right;
    } cases[] = {
        {"int4", true},    {"bigint", true},  {"numeric(10,2)", true}, {"decimal", true}, {"double precision", true},
        {"int4[]", false}, {"BIGINT", false}, {"text", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(GridColumnRules::alignsRight(c.type), c.right);
    }
}

TEST(GridColumnRules, HeaderLinesNameTheReference) {
    QueryResult::Column owner = column("owner_id", "int8");
    owner.references = QueryResult::ForeignKey{"public", "users", "id"};
    // The header line names the referenced table alone, and the tooltip adds the referenced
    // column; the schema public appears in neither.
    EXPECT_EQ(GridColumnRules::secondLine(owner), QStringLiteral("int8 \u2192 users"));
    EXPECT_EQ(GridColumnRules::toolTip(owner), QStringLiteral("int8 \u2192 users.id"));
    EXPECT_EQ(GridColumnRules::secondLine(column("a", "text")), QStringLiteral("text"));
}

TEST(GridColumnRules, InitialWidthSamplesValuesAndClamps) {
    // One unit per character makes widths easy to read.
    GridColumnRules::Measures measure;
    measure.headerName = [](const QString& t) { return double(t.size()); };
    measure.headerType = [](const QString& t) { return double(t.size()); };
    measure.cell = [](const QString& t) { return double(t.size()); };
    GridData data({column("a", "text"), column("b", "text")},
                  {{std::string(200, 'x'), std::string("short")}, {std::nullopt, std::string("s")}}, {});
    EXPECT_EQ(GridColumnRules::initialWidth(data, 0, measure), 80 + 22) << "only 80 characters are measured";
    // The longest value is 5 wide, and 5 + 22 = 27 is raised to the minimum.
    EXPECT_EQ(GridColumnRules::initialWidth(data, 1, measure), 50) << "short columns stay 50 wide";
    GridData wide({column("a", "text")}, {{std::string(80, 'x')}}, {});
    measure.cell = [](const QString& t) { return 10.0 * t.size(); };
    // 80 * 10 + 22 = 822, cut to the maximum.
    EXPECT_EQ(GridColumnRules::initialWidth(wide, 0, measure), 360);
}

TEST(GridColumnRules, ValuesWidthMeasuresTheLongestValueOfTheRows) {
    GridColumnRules::Measures measure;
    measure.headerName = [](const QString& t) { return double(t.size()); };
    measure.headerType = [](const QString& t) { return double(t.size()); };
    int measured = 0;
    measure.cell = [&measured](const QString& t) {
        ++measured;
        return 10.0 * t.size();
    };
    std::vector<GridData::Row> rows;
    // Rows 0 to 119 hold 0, 100 and so on up to 11900; the NULL added next is row 120.
    for (int i = 0; i < 12000; i += 100) rows.push_back({std::to_string(i)});
    rows.push_back({std::nullopt});
    GridData data({column("n", "int4")}, rows, {});
    const struct Case {
        // first is included and last is not: 0 to 10 ends with the value 900, three digits long,
        // so 3 * 10 + 22 = 52.
        std::int64_t first, last;
        double width;
    } cases[] = {
        {0, 1, 50},                 // "0": 10 + 22 stays at the least width
        {0, 10, 10 * 3 + 22},       // "100"
        {0, 200, 10 * 5 + 22},      // "11900"
        {110, 121, 10 * 5 + 22},    // the page alone, a NULL in it
        {120, 121, 50},             // only a NULL
        {-5, 100000, 10 * 5 + 22},  // the range is kept inside the rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        measured = 0;
        EXPECT_EQ(GridColumnRules::valuesWidth(data, 0, c.first, c.last, measure), c.width);
        // The longest value is picked without measuring, so a large range costs at most one call
        // to measure.cell.
        EXPECT_LE(measured, 1);
    }
    GridData wide({column("a", "text")}, {{std::string(500, 'x')}}, {});
    EXPECT_EQ(GridColumnRules::valuesWidth(wide, 0, 0, 1, measure), 360);
}

TEST(GridColumnRules, RowNumberWidthGrowsWithTheDigits) {
    // The digits come from rows + offset, with at least three counted. 9000 + 1000 = 10000 has
    // five, so 5 * 8 + 14 = 54.
    const struct Case {
        std::int64_t rows;
        std::int64_t offset;
        double width;
    } cases[] = {{0, 0, 3 * 8 + 14}, {999, 0, 3 * 8 + 14}, {1000, 0, 4 * 8 + 14}, {9000, 1000, 5 * 8 + 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows + c.offset);
        EXPECT_EQ(GridColumnRules::rowNumberWidth(c.rows, c.offset, 7), c.width);
    }
    EXPECT_EQ(GridColumnRules::rowNumberWidth(5, 0, 1), 34) << "never below 34";
}

TEST(GridColumnRules, SortIdentifierIsTheFirstColumnOfThatName) {
    const std::vector<QueryResult::Column> columns = {column("a", "text"), column("b", "text"), column("b", "int4")};
    // Two columns are called b, at 1 and 2; the lower index wins.
    EXPECT_EQ(GridColumnRules::sortIdentifier(SortKey{"b", true}, columns), QStringLiteral("c1"));
    EXPECT_EQ(GridColumnRules::sortIdentifier(SortKey{"z", false}, columns), std::nullopt);
    EXPECT_EQ(GridColumnRules::sortIdentifier(std::nullopt, columns), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui
