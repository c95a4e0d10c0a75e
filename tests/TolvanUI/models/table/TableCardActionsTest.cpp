/*
 * Checks the decisions behind a table card by calling them directly on hand-built tables, result
 * columns, rows and filters, without creating a card. The two helpers supply a table definition
 * and the columns of one result; the definition has four columns, the result three, and the tests
 * depend on both the names and the positions. Functions that may have nothing to offer are
 * expected to return an empty optional, so the tests compare presence before they read the value.
 * The last test covers the stored names and labels of the card's tabs.
 */
#include "TolvanUI/models/table/TableCardActions.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanUI/models/table/TableCardTab.h"

namespace tolvan::ui {
namespace {

// Passing {} gives a table without a primary key. "Status" and "status" differ only in case, which
// the identifier test needs, so neither can be renamed alone.
DBTable actionsOrders(std::vector<std::string> key = {"id"}) {
    DBTable t;
    t.schema = "public";
    t.name = "orders";
    t.columns = {{"id", "int4", false, std::nullopt, 1},
                 {"Status", "text", true, std::nullopt, 2},
                 {"status", "text", true, std::nullopt, 3},
                 {"customer_id", "int4", true, std::nullopt, 4}};
    t.primaryKey = std::move(key);
    return t;
}

// Only customer_id carries a foreign key, and it sits at index 2. That makes 3 the first index
// outside the result, a bound the reference test uses.
std::vector<QueryResult::Column> actionsColumns() {
    QueryResult::Column customer{"customer_id", "int4", QueryResult::ForeignKey{"public", "customers", "id"}, {}, {}};
    return {{"id", "int4", {}, {}, {}}, {"status", "text", {}, {}, {}}, customer};
}

TEST(TableCardActions, TheWhereFieldReadsConditionsOrSaysWhyNot) {
    const struct Case {
        const char* text;
        std::optional<std::vector<Filter>> filters;
        const char* error;
    } cases[] = {
        {"status = 'paid'", std::vector<Filter>{Filter::equals("status", "paid")}, ""},
        {"  WHERE status = 'paid'\n", std::vector<Filter>{Filter::equals("status", "paid")}, ""},
        {"", std::vector<Filter>{}, ""},
        {"status = 'paid", std::nullopt, "unclosed quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = TableCardActions::readWhere(QString::fromUtf8(c.text));
        // Stops the test on a mismatch, because the next line dereferences both optionals. Empty
        // text is a success with no filters, not an error.
        ASSERT_EQ(read.has_value(), c.filters.has_value());
        if (read) EXPECT_EQ(*read, *c.filters);
        else EXPECT_EQ(read.error(), QString::fromUtf8(c.error));
    }
    // The text value comes out quoted and the 4 bare, although the call passes no column types.
    EXPECT_EQ(TableCardActions::whereText({Filter::equals("status", "paid"), Filter{"id", Filter::Op::Gt, {"4"}}}),
              QStringLiteral("status = 'paid' and id > 4"));
}

TEST(TableCardActions, AddingAFilterAppendsOnlyANewOne) {
    const std::vector<Filter> current = {Filter::equals("status", "paid")};
    // A filter with the same column, operator and value yields nullopt, not an unchanged list, so
    // a caller can tell that there is nothing to reload.
    EXPECT_EQ(TableCardActions::withFilter(current, "status", Filter::Op::Eq, "paid"), std::nullopt);
    const auto added = TableCardActions::withFilter(current, "note", Filter::Op::IsNull, std::nullopt);
    ASSERT_TRUE(added);
    // An operator that takes no value is stored with an empty value list, not with one empty
    // string.
    EXPECT_EQ(added->back(), (Filter{"note", Filter::Op::IsNull, {}}));
    EXPECT_EQ(added->size(), 2u);
}

TEST(TableCardActions, TheRowDetailIsTitledByItsKeyOrItsNumber) {
    using Row = TableCardActions::Row;
    const struct Case {
        const char* name;
        std::vector<std::string> key;
        std::optional<Row> row;
        std::optional<QString> title;
    } cases[] = {
        {"key value", {"id"}, Row{"42", "paid", "7"}, QStringLiteral("orders #42")},
        {"null key", {"id"}, Row{std::nullopt, "paid", "7"}, QStringLiteral("orders #10")},
        {"key not shown", {"serial"}, Row{"42", "paid", "7"}, QStringLiteral("orders #10")},
        {"no key", {}, Row{"42", "paid", "7"}, QStringLiteral("orders #10")},
        {"not in memory", {"id"}, std::nullopt, std::nullopt},
        {"no values", {"id"}, Row{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 9 counts from zero while the fallback title counts from one, hence "orders #10" whenever
        // the key value is null, absent from the result or undefined.
        const auto detail = TableCardActions::rowDetail(actionsOrders(c.key), actionsColumns(), c.row, 9);
        ASSERT_EQ(detail.has_value(), c.title.has_value());
        if (!detail) continue;
        EXPECT_EQ(detail->title, *c.title);
        EXPECT_EQ(detail->index, 9);
        // Row{} in the last case is a present but empty row, distinct from nullopt; both must give
        // no detail, so only filled rows get here.
        EXPECT_EQ(detail->values, *c.row);
        EXPECT_EQ(detail->columns, actionsColumns());
    }
}

TEST(TableCardActions, AReferenceCellOpensItsValueWithAnOrigin) {
    using Row = TableCardActions::Row;
    // Index 2 is customer_id. The key names the table to open, the value selects the row there,
    // and the origin records where the jump started.
    const auto open = TableCardActions::referenceAt(actionsOrders(), actionsColumns(), Row{"1", "paid", "7"}, 2);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->key.table, "customers");
    EXPECT_EQ(open->value, "7");
    EXPECT_EQ(open->origin, QStringLiteral("orders.customer_id = 7"));
    const struct Case {
        const char* name;
        std::optional<Row> row;
        int column;
    } nothing[] = {
        {"no reference", Row{"1", "paid", "7"}, 1},
        {"null value", Row{"1", "paid", std::nullopt}, 2},
        {"not in memory", std::nullopt, 2},
        {"column outside", Row{"1", "paid", "7"}, 3},
        {"negative column", Row{"1", "paid", "7"}, -1},
    };
    for (const Case& c : nothing) {
        SCOPED_TRACE(c.name);
        // Columns 3 and -1 lie just outside the three result columns and must be refused rather
        // than used as an index.
        EXPECT_EQ(TableCardActions::referenceAt(actionsOrders(), actionsColumns(), c.row, c.column), std::nullopt);
    }
}

TEST(TableCardActions, LastNeedsAKeyOrASort) {
    EXPECT_TRUE(TableCardActions::lastEnabled(actionsOrders(), std::nullopt));
    // Without a key and without a sort there is no order to take the end of; either one alone is
    // enough, as the other two lines show.
    EXPECT_FALSE(TableCardActions::lastEnabled(actionsOrders({}), std::nullopt));
    EXPECT_TRUE(TableCardActions::lastEnabled(actionsOrders({}), SortKey{"status", false}));
}

TEST(TableCardActions, ColumnNamesAreColouredLowerCasedFirstOneKept) {
    const auto identifiers = TableCardActions::filterIdentifiers(actionsOrders());
    EXPECT_EQ(identifiers.size(), 3u);  // Status and status lower-case alike
    EXPECT_EQ(identifiers.at(QStringLiteral("status")), FieldTokenKind::Attribute);
    EXPECT_TRUE(identifiers.contains(QStringLiteral("customer_id")));
}

TEST(TableCardActions, TheDataTabShowsTheErrorTheGridOrProgress) {
    using C = TableCardActions::DataContent;
    const struct Case {
        bool error;
        std::size_t columns;
        bool loading;
        C shows;
        bool ruleRuns;
    } cases[] = {
        {true, 3, true, C::Error, true}, {false, 0, true, C::Progress, false}, {false, 0, false, C::Grid, false},
        {false, 3, true, C::Grid, true}, {false, 3, false, C::Grid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.error << c.columns << c.loading);
        EXPECT_EQ(TableCardActions::dataContent(c.error, c.columns, c.loading), c.shows);
        // The loading flag comes first here but last in dataContent. A bool and a size convert to
        // each other silently, so swapped arguments are easy to miss.
        EXPECT_EQ(TableCardActions::headerLoading(c.loading, c.columns), c.ruleRuns);
    }
}

TEST(TableCardTab, RawValuesAndLabels) {
    const struct Case {
        TableCardTab tab;
        const char* raw;
        const char* label;
    } cases[] = {
        {TableCardTab::Data, "data", "Data"},
        {TableCardTab::Structure, "structure", "Structure"},
        {TableCardTab::Ddl, "ddl", "DDL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(tableCardTabRaw(c.tab), QString::fromLatin1(c.raw));
        EXPECT_EQ(tableCardTabFromRaw(QString::fromLatin1(c.raw)), c.tab);
        EXPECT_EQ(tableCardTabLabel(c.tab), QString::fromLatin1(c.label));
    }
    // The lookup is case-sensitive: "Data" is the label of the tab, not its raw value.
    EXPECT_EQ(tableCardTabFromRaw(QStringLiteral("Data")), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui
