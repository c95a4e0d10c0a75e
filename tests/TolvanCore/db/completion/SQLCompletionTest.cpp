/*
 * Drives the SQL completion with short statements and checks which entries it offers, in what
 * order, and which part of the text they replace. Most tests write the caret as a bar in the
 * statement; a helper removes it, converts text and caret to UTF-16 and completes against a small
 * schema of three tables. Ranges are a start and a length in UTF-16 units. The last tests call the
 * completion directly, for a statement range, the filter field and the function lists.
 */
#include "TolvanCore/db/completion/SQLCompletion.h"

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Entry = SQLCompletion::Entry;
using Kind = SQLCompletion::Entry::Kind;
using Family = SQLDialect::Family;

DBTable table(std::string schema, std::string name, std::vector<DBColumn> columns, std::vector<DBForeignKey> keys = {},
              std::optional<std::int64_t> rows = std::nullopt) {
    DBTable t;
    t.schema = std::move(schema);
    t.name = std::move(name);
    t.columns = std::move(columns);
    t.foreignKeys = std::move(keys);
    t.estimatedRows = rows;
    return t;
}

// Tests rely on the positions: tables[1] is orders and its columns[1] is customer_id, the one
// column with a foreign key. The second schema, analytics, serves the schema-qualified case.
DBSchema shop() {
    DBSchema schema;
    schema.kind = DBKind::postgres();
    schema.tables = {
        table("public", "customers", {{"id", "integer"}, {"name", "text"}, {"created_at", "timestamp with time zone"}},
              {}, 1234567),
        table("public", "orders",
              {{"id", "bigint"},
               {"customer_id", "integer"},
               {"total", "numeric(10,2)"},
               {"placed_at", "timestamp with time zone"}},
              {{"orders_customer_fk", {"customer_id"}, "public", "customers", {"id"}}}),
        table("analytics", "order_items", {{"order_id", "bigint"}, {"qty", "smallint"}}),
    };
    return schema;
}

// "SQL|": the caret stands at "|".
SQLCompletion::Result completeAt(std::string marked, const std::vector<std::string>& recent = {},
                                 std::optional<Family> family = std::nullopt, const DBSchema& schema = shop()) {
    // The text must contain a bar: without one, find returns npos and erase throws
    // std::out_of_range.
    const std::size_t bar = marked.find('|');
    marked.erase(bar, 1);
    const std::u16string text = utf16FromUtf8(marked);
    // The bar was found as a byte position, but the caret counts UTF-16 units. An é before it
    // takes two bytes and one unit, so the position has to be converted.
    return SQLCompletion::complete(text, utf16Offset(marked, bar), schema, recent, std::nullopt, family);
}

std::vector<std::string> texts(const SQLCompletion::Result& r, std::size_t limit = 100) {
    std::vector<std::string> out;
    for (const auto& e : r.entries)
        if (out.size() < limit) out.push_back(e.text);
    return out;
}

TEST(SQLCompletion, StatementKeywordsByDialect) {
    const auto r = completeAt("|");
    EXPECT_EQ(texts(r), (std::vector<std::string>{"select", "with", "insert into", "update", "delete from",
                                                  "explain analyze", "explain"}));
    // Eager stays off at the start of a statement; after from and on, with nothing typed yet, it
    // is set.
    EXPECT_FALSE(r.eager);
    EXPECT_EQ(r.range, (SQLRange{0, 0}));
    EXPECT_EQ(texts(completeAt("|", {}, Family::Sqlite)).back(), "pragma");
    EXPECT_EQ(texts(completeAt("|", {}, Family::Mariadb))[5], "show tables");
}

TEST(SQLCompletion, TablesAfterFrom) {
    const auto r = completeAt("with recent as (select 1) select * from |");
    // One entry for the cte and one for each of the three schema tables.
    ASSERT_GE(r.entries.size(), 4u);
    EXPECT_EQ(r.entries[0], Entry::make("recent", Kind::Table, "cte"));
    EXPECT_EQ(r.entries[1], Entry::make("customers", Kind::Table, "~1,234,567 rows", "public"));
    EXPECT_TRUE(r.eager);

    // Recent names match without regard to case and outrank even the cte that led before.
    const auto withRecent = completeAt("with recent as (select 1) select * from |", {"ORDERS"});
    EXPECT_EQ(withRecent.entries[0].text, "orders");

    const auto typed = completeAt("select * from or|");
    EXPECT_FALSE(typed.eager);
    EXPECT_EQ(texts(typed), (std::vector<std::string>{"orders", "order_items"}));  // shorter first
    // The typed word starts after 14 characters, and just its two letters are replaced.
    EXPECT_EQ(typed.range, (SQLRange{14, 2}));

    // After the dot the list narrows to that schema, so the public tables drop out.
    EXPECT_EQ(texts(completeAt("select * from analytics.|")), (std::vector<std::string>{"order_items"}));
}

TEST(SQLCompletion, JoinConditionsFromForeignKeys) {
    // The foreign key belongs to orders, but the condition is written from the table named first:
    // customers here, orders in the reversed join below.
    const auto r = completeAt("select * from customers c join orders o on |");
    ASSERT_GE(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[0], Entry::make("c.id = o.customer_id", Kind::Keyword, "foreign key"));
    EXPECT_TRUE(r.eager);
    // The two columns of the condition come before the other columns.
    std::vector<std::string> columns;
    // The owner is joined on because id exists in both tables, and the name alone would not tell
    // which one was kept.
    for (const auto& e : r.entries)
        if (e.kind == Kind::Column) columns.push_back(e.text + "@" + e.owner);
    ASSERT_GE(columns.size(), 3u);
    EXPECT_EQ(columns[0], "id@customers");  // one entry for "id", the better-ranked one
    EXPECT_EQ(columns[1], "customer_id@orders");
    EXPECT_EQ(std::count_if(r.entries.begin(), r.entries.end(), [](const Entry& e) { return e.text == "id"; }), 1);

    const auto reverse = completeAt("select * from orders o join customers c on |");
    EXPECT_EQ(reverse.entries[0].text, "o.customer_id = c.id");
}

TEST(SQLCompletion, CompleteWordsGiveNothingAndPartialWordsTheKeyword) {
    // A finished keyword gives no entries, while the partial wh below is replaced from offset 21.
    EXPECT_TRUE(completeAt("select * from orders where|").entries.empty());
    const auto r = completeAt("select * from orders wh|");
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries[0].text, "where");
    EXPECT_EQ(r.range, (SQLRange{21, 2}));
}

TEST(SQLCompletion, FunctionsInsertTheirBrackets) {
    // Returns a blank entry when the name is missing, so the checks below fail by comparison and
    // do not read past the list.
    const auto find = [](const SQLCompletion::Result& r, const std::string& name) {
        for (const auto& e : r.entries)
            if (e.text == name) return e;
        return Entry{};
    };
    const auto co = completeAt("select co| from orders");
    EXPECT_EQ(find(co, "count").insert, "count()");
    // One step back from the end of count() puts the caret between the brackets.
    EXPECT_EQ(find(co, "count").caretBack, 1);
    EXPECT_EQ(find(co, "count").detail, "aggregate");
    // A bracket already follows the caret; inserting another pair would give count()(x).
    const auto bracket = completeAt("select co|(x) from orders");
    EXPECT_EQ(find(bracket, "count").insert, "count");
    EXPECT_EQ(find(bracket, "count").caretBack, 0);
    // A call without arguments leaves the caret behind its brackets, and current_date below gets
    // no brackets at all.
    const auto now = completeAt("select no| from orders");
    EXPECT_EQ(find(now, "now").insert, "now()");
    EXPECT_EQ(find(now, "now").caretBack, 0);
    const auto date = completeAt("select current_d| from orders");
    EXPECT_EQ(find(date, "current_date").insert, "current_date");
}

TEST(SQLCompletion, ColumnDetails) {
    const auto r = completeAt("select o.| from orders o");
    EXPECT_EQ(texts(r), (std::vector<std::string>{"id", "customer_id", "total", "placed_at"}));
    // The type integer is shortened to int4, and the arrow names the table its foreign key points
    // to.
    EXPECT_EQ(r.entries[1].detail, "int4 → customers");
    EXPECT_EQ(r.entries[0].detail, "int8");
    EXPECT_EQ(r.entries[2].detail, "numeric(10,2)");
    EXPECT_EQ(r.entries[3].detail, "timestamptz");
    EXPECT_EQ(r.entries[3].owner, "orders");

    // shop() returns a new schema, so this change stays local. A long type name on the key column
    // shows that shortening and the arrow work together.
    DBSchema schema = shop();
    schema.tables[1].columns[1].type = "timestamp with time zone";
    EXPECT_EQ(completeAt("select o.| from orders o", {}, std::nullopt, schema).entries[1].detail,
              "timestamptz → customers");
}

TEST(SQLCompletion, ShortWordsAfterTablesAndSelectExpressions) {
    // A single letter after a table or an expression may be the start of an alias, so nothing is
    // offered; two letters, as in fr, bring the keyword.
    EXPECT_TRUE(completeAt("select * from orders o|").entries.empty());
    EXPECT_TRUE(completeAt("select id f|").entries.empty());
    const auto two = completeAt("select id fr|");
    ASSERT_FALSE(two.entries.empty());
    EXPECT_EQ(two.entries[0].text, "from");
}

TEST(SQLCompletion, MissingFromOffersTheTable) {
    // The word follows a select list that has no from clause, so the match on customers is offered
    // as the whole clause, marked as a keyword but owned by the table's schema.
    const auto r = completeAt("select id, name cust|");
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries[0], Entry::make("from customers", Kind::Keyword, "adds the missing from", "public"));
}

TEST(SQLCompletion, RecentNamesComeFirst) {
    // The plain run is the control: placed_at does not lead by itself, so the recent list is what
    // moves it to the front.
    const auto plain = completeAt("select * from orders where |");
    const auto recent = completeAt("select * from orders where |", {"placed_at"});
    ASSERT_FALSE(recent.entries.empty());
    EXPECT_NE(plain.entries[0].text, "placed_at");
    EXPECT_EQ(recent.entries[0].text, "placed_at");
}

TEST(SQLCompletion, MatchesPrefixesWordsAndInitials) {
    // For example, ci takes the first letters of customer and id, while ota lies inside total and
    // starts no word of it.
    const struct {
        const char* marked;
        const char* first;
    } cases[] = {
        {"select * from orders where cust|", "customer_id"},  // prefix
        {"select * from orders where at|", "placed_at"},      // a later word
        {"select * from orders where ci|", "customer_id"},    // initials
        {"select * from orders where ota|", "total"},         // contained
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked);
        const auto r = completeAt(c.marked);
        ASSERT_FALSE(r.entries.empty());
        EXPECT_EQ(r.entries[0].text, c.first);
    }
    EXPECT_TRUE(completeAt("select * from orders where zzq|").entries.empty());
}

TEST(SQLCompletion, OperatorsAfterAColumn) {
    const auto r = completeAt("select * from orders where total |");
    EXPECT_EQ(texts(r, 7), (std::vector<std::string>{"=", "<>", "is null", "is not null", "in", "like", "ilike"}));
    EXPECT_EQ(r.entries[0].kind, Kind::Op);
    // The seventh operator depends on the dialect: glob for SQLite where the default has ilike.
    // The table t is not in the schema, and the operators come all the same.
    EXPECT_EQ(texts(completeAt("select * from t where x |", {}, Family::Sqlite), 7)[6], "glob");
}

TEST(SQLCompletion, StatementRangeNarrowsTheText) {
    const std::string text = "select 1;\nselect * from or";
    const std::u16string u = utf16FromUtf8(text);
    // The statement starts at 10, behind the first one and its line break. The resulting range
    // still counts from the start of the whole text: 10 plus 14 gives 24.
    const auto narrowed = SQLCompletion::complete(u, u.size(), shop(), {}, SQLRange{10, u.size() - 10});
    EXPECT_EQ(narrowed.range, (SQLRange{24, 2}));
    EXPECT_EQ(narrowed.entries.front().text, "orders");
    // A range that does not hold the caret at 26 must not limit the search; the result is the same
    // as with the right range.
    const auto whole = SQLCompletion::complete(u, u.size(), shop(), {}, SQLRange{0, 5});  // caret outside
    EXPECT_EQ(whole, narrowed);
    // Start 10 with length 26 would end at 36, past the 26 units of text, and has to act as if it
    // ended with the text.
    const auto beyond = SQLCompletion::complete(u, u.size(), shop(), {}, SQLRange{10, u.size()});
    EXPECT_EQ(beyond, narrowed);
}

TEST(SQLCompletion, FilterField) {
    const DBTable orders = shop().tables[1];
    const auto r = SQLCompletion::completeFilter(u"pl", 2, orders, {}, Family::Postgres);
    EXPECT_EQ(r.range, (SQLRange{0, 2}));
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries[0].text, "placed_at");
    EXPECT_FALSE(r.eager);

    // A leading where is accepted in the filter: two blanks, five letters and one blank put the
    // typed word at 8.
    const auto where = SQLCompletion::completeFilter(u"  WHERE to", 10, orders, {}, Family::Mysql);
    EXPECT_EQ(where.range, (SQLRange{8, 2}));
    ASSERT_FALSE(where.entries.empty());
    EXPECT_EQ(where.entries[0].text, "total");

    const auto ops = SQLCompletion::completeFilter(u"total ", 6, orders, {}, Family::Sqlite);
    // The filter has its own order, with the null tests first and the connecting word last, unlike
    // the operators offered in a full statement.
    EXPECT_EQ(texts(ops), (std::vector<std::string>{"is null", "is not null", "=", "ilike", "like", "in", "<>", ">",
                                                    "<", ">=", "<=", "and"}));
    EXPECT_TRUE(SQLCompletion::completeFilter(u"", 0, orders, {}, Family::Postgres).entries.size() == 4u);
}

TEST(SQLCompletion, FunctionListsPerDialect) {
    // The sizes pin each dialect's list, so adding or removing a function means changing the
    // number here.
    EXPECT_EQ(SQLCompletion::functions(Family::Postgres).size(), 41u);
    EXPECT_EQ(SQLCompletion::functions(Family::Sqlite).size(), 38u);
    EXPECT_EQ(SQLCompletion::functions(Family::Mariadb).size(), 43u);
}

}  // namespace
}  // namespace tolvan
