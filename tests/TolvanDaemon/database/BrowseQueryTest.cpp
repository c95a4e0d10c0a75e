/*
 * Pins down how a browse request becomes SQL and how the fetched rows become a page with links to
 * its neighbours. The first tests compare statement text, bound values, flags and error messages
 * without a database; the fixture then runs the statements on a small SQLite file. The path is the
 * same throughout: a request, a table description and a dialect go into make(), its statement is
 * fetched, and the rows lead to the next and previous positions. Those positions can be put into a
 * new request, which is how the walking test moves through the table.
 */
#include "TolvanDaemon/database/BrowseQuery.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/drivers/SQLiteSession.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using Family = SQLDialect::Family;

// The column order matters to the SQLite tests, which read id, name and Age as cells 0, 1 and 2.
// "Age" is capitalised so that quoting and exact-case column lookup are exercised.
DBTable users(std::string schema) {
    DBTable t;
    t.schema = std::move(schema);
    t.name = "users";
    t.columns = {{.name = "id", .type = "integer"}, {.name = "name", .type = "text"}, {.name = "Age", .type = "int"}};
    t.primaryKey = {"id"};
    return t;
}

// The schema "s" set here differs from most tables passed beside it: the expected statements name
// the table's schema, not the request's.
BrowseRequest request(BrowsePosition page, std::vector<Filter> filters = {}, std::optional<SortKey> sort = {},
                      std::int64_t limit = 500) {
    BrowseRequest r;
    r.schema = "s";
    r.table = "users";
    r.filters = std::move(filters);
    r.sort = std::move(sort);
    r.page = std::move(page);
    r.limit = limit;
    return r;
}

// Returns a fixed text when nothing is thrown, so a missing refusal shows up as a message
// mismatch. Other exception types pass through and fail the test.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DaemonError& e) {
        return e.what();
    }
    return "no error";
}

// The same filter is written in each dialect's own way: Postgres has ilike and numbered $1, SQLite
// numbers its ?1, MySQL and MariaDB use a bare ?. Outside Postgres both sides are lowered to
// ignore case. The SQL limit is 501 for a page of 500, because the extra row tells whether more
// rows follow.
TEST(BrowseQuery, WritesThePageStatementOfEachDialect) {
    const Filter ilike{"name", Filter::Op::Ilike, {"a%"}};
    struct Case {
        Family family;
        std::string schema;
        BrowsePosition page;
        std::string sql;
        bool reversed;
        std::int64_t offset;
    };
    // Pages before a key and the last page are read in descending order and marked reversed, so
    // the caller has to turn the rows round. SQLite leaves out the schema when it is "main" or
    // empty but keeps "other". Offset -5 becomes 0 and then writes no offset clause.
    const std::vector<Case> cases = {
        {Family::Postgres, "public", BrowsePosition::after({"41"}),
         R"(select * from "public"."users" where "name"::text ilike $1 and ("id") > ($2) order by "id" limit 501)",
         false, 0},
        {Family::Sqlite, "main", BrowsePosition::after({"41"}),
         R"(select * from "users" where lower(CAST("name" AS TEXT)) like lower(?1) and ("id") > (?2) order by "id" limit 501)",
         false, 0},
        {Family::Mysql, "shop", BrowsePosition::after({"41"}),
         "select * from `shop`.`users` where lower(CAST(`name` AS CHAR)) like lower(?) and (`id`) > (?) order by `id` "
         "limit 501",
         false, 0},
        {Family::Mariadb, "shop", BrowsePosition::after({"41"}),
         "select * from `shop`.`users` where lower(CAST(`name` AS CHAR)) like lower(?) and (`id`) > (?) order by `id` "
         "limit 501",
         false, 0},
        {Family::Postgres, "public", BrowsePosition::before({"41"}),
         R"(select * from "public"."users" where "name"::text ilike $1 and ("id") < ($2) order by "id" desc limit 501)",
         true, 0},
        {Family::Postgres, "public", BrowsePosition::at(1000),
         R"(select * from "public"."users" where "name"::text ilike $1 order by "id" limit 501 offset 1000)", false,
         1000},
        {Family::Sqlite, "other", BrowsePosition::last(),
         R"(select * from "other"."users" where lower(CAST("name" AS TEXT)) like lower(?1) order by "id" desc limit 501)",
         true, 0},
        {Family::Sqlite, "", BrowsePosition::at(-5),
         R"(select * from "users" where lower(CAST("name" AS TEXT)) like lower(?1) order by "id" limit 501)", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const BrowseQuery q = BrowseQuery::make(request(c.page, {ilike}), users(c.schema), c.family);
        EXPECT_EQ(q.sql, c.sql);
        // These cases hold only after, before, offset and last pages. The first two bind the key
        // value, and it comes after the filter's value because the filter is written first.
        const bool keyed = !std::holds_alternative<BrowsePosition::Offset>(c.page.value) &&
                           !std::holds_alternative<BrowsePosition::Last>(c.page.value);
        EXPECT_EQ(q.params, (keyed ? BrowseQuery::Params{"a%", "41"} : BrowseQuery::Params{"a%"}));
        EXPECT_EQ(q.reversed, c.reversed);
        EXPECT_EQ(q.offset, c.offset);
        // The key columns are reported for offset and last pages too, as there is a primary key
        // and no custom sort. That is what lets an offset page link to its neighbours by key.
        EXPECT_EQ(q.keyset, std::vector<std::string>{"id"});
        EXPECT_EQ(q.limit, 500);
    }
}

// Limits are clamped to 1 through 5000 before the extra row is added: 0 gives "limit 2" and 10000
// gives "limit 5001". The primary key follows the sort column in the same direction, so rows with
// equal sort values keep a fixed order. The last page flips both, which is why an ascending sort
// on name reads "desc" here.
TEST(BrowseQuery, SortsFiltersAndClampsInOffsetMode) {
    struct Case {
        BrowseRequest request;
        std::string sql;
        BrowseQuery::Params params;
        bool reversed;
    };
    // With no key and no sort there is nothing to order by, so those statements have no "order by"
    // at all.
    DBTable noKey = users("main");
    noKey.primaryKey.clear();
    // An empty In list becomes the condition false, as it can match no row. Eq takes the first
    // value only, so "ignored" must not reach the bound values.
    const std::vector<std::pair<Case, DBTable>> cases = {
        {{request(BrowsePosition::first(), {}, SortKey{"Age", true}, 0),
          R"(select * from "users" order by "Age" desc, "id" desc limit 2)",
          {},
          false},
         users("main")},
        {{request(BrowsePosition::last(), {}, SortKey{"name", false}, 10000),
          R"(select * from "users" order by "name" desc, "id" desc limit 5001)",
          {},
          true},
         users("main")},
        {{request(BrowsePosition::at(10),
                  {Filter{"Age", Filter::Op::In, {"1", "2"}}, Filter{"name", Filter::Op::IsNull, {}}}),
          R"(select * from "users" where "Age" in (?1, ?2) and "name" is null limit 501 offset 10)",
          {"1", "2"},
          false},
         noKey},
        {{request(BrowsePosition::first(),
                  {Filter{"Age", Filter::Op::In, {}}, Filter{"name", Filter::Op::Eq, {"x", "ignored"}}}),
          R"(select * from "users" where false and "name" = ?1 limit 501)",
          {"x"},
          false},
         noKey},
    };
    for (const auto& [c, table] : cases) {
        SCOPED_TRACE(c.sql);
        const BrowseQuery q = BrowseQuery::make(c.request, table, Family::Sqlite);
        EXPECT_EQ(q.sql, c.sql);
        EXPECT_EQ(q.params, c.params);
        EXPECT_EQ(q.reversed, c.reversed);
        // A custom sort or a missing primary key rules out paging by key, and each case here has
        // one of the two.
        EXPECT_FALSE(q.keyset);
    }
}

// Each refusal carries its exact message. Column names are matched with their case, so "Name" is
// unknown although "name" exists. Like with no values is an error, unlike the empty In list, which
// is a valid filter that matches nothing.
TEST(BrowseQuery, RefusesWhatTheTableCannotServe) {
    DBTable noKey = users("public");
    noKey.primaryKey.clear();
    DBTable twoKeys = users("public");
    twoKeys.primaryKey = {"id", "name"};
    // The primary key names a column the table does not list, which is refused even on a plain
    // first page because the key is needed for the order.
    DBTable badKey = users("public");
    badKey.primaryKey = {"gone"};
    struct Case {
        BrowseRequest request;
        DBTable table;
        std::string message;
    };
    // Paging by key needs one value per key column: the two-column key given only "1" fails with
    // "needs 2". A sort does not stop the last page, but a table with neither key nor sort has no
    // defined end.
    const std::vector<Case> cases = {
        {request(BrowsePosition::first(), {Filter{"Name", Filter::Op::Eq, {"x"}}}), users("public"),
         "no column Name in public.users"},
        {request(BrowsePosition::first(), {Filter{"name", Filter::Op::Like, {}}}), users("public"),
         "filter on name needs a value"},
        // The filter is checked before the page kind.
        {request(BrowsePosition::after({"1"}), {Filter{"x", Filter::Op::IsNull, {}}}, SortKey{"name", false}), noKey,
         "no column x in public.users"},
        {request(BrowsePosition::first(), {}, SortKey{"nope", false}), users("public"),
         "no column nope in public.users"},
        {request(BrowsePosition::first()), badKey, "no column gone in public.users"},
        {request(BrowsePosition::after({"1"}), {}, SortKey{"name", false}), users("public"),
         "keyset paging needs a primary key and no custom sort, use offset"},
        {request(BrowsePosition::before({"1"})), noKey,
         "keyset paging needs a primary key and no custom sort, use offset"},
        {request(BrowsePosition::last()), noKey, "the last page needs a primary key or a sort"},
        {request(BrowsePosition::after({"1"})), twoKeys, "keyset needs 2 primary key values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(messageOf([&] { BrowseQuery::make(c.request, c.table, Family::Postgres); }), c.message);
    }
    // The count statement goes through the same filter checks, so a filter without its value is
    // refused there as well.
    EXPECT_EQ(messageOf([&] {
                  BrowseQuery::countSQL(request(BrowsePosition::first(), {Filter{"name", Filter::Op::Gt, {}}}),
                                        users("public"), Family::Mysql);
              }),
              "filter on name needs a value");
}

// The request carries an offset, a sort and a limit of 3, and none of them may show in the
// statements: a total must cover every row the filter matches, not one page.
TEST(BrowseQuery, CountStatementsIgnoreSortAndPage) {
    const BrowseRequest r =
        request(BrowsePosition::at(100), {Filter{"Age", Filter::Op::Ge, {"18"}}}, SortKey{"name", true}, 3);
    // Postgres and MariaDB also get an explain statement, each in its own syntax, that shares the
    // bound values with the count. SQLite has none, so that member stays empty.
    const std::vector<std::pair<Family, BrowseQuery::Count>> cases = {
        {Family::Postgres,
         {R"(select count(*) from "s"."users" where "Age" >= $1)",
          R"(explain (format json) select * from "s"."users" where "Age" >= $1)",
          {"18"}}},
        {Family::Mariadb,
         {"select count(*) from `s`.`users` where `Age` >= ?",
          "explain format=json select * from `s`.`users` where `Age` >= ?",
          {"18"}}},
        {Family::Sqlite, {R"(select count(*) from "s"."users" where "Age" >= ?1)", std::nullopt, {"18"}}},
    };
    for (const auto& [family, expected] : cases) {
        SCOPED_TRACE(SQLDialect::rawValue(family));
        DBTable t = users("s");
        EXPECT_EQ(BrowseQuery::countSQL(r, t, family), expected);
    }
}

// Key links are taken from the first and last rows shown, offset links from the offset and limit.
// No statement is run: the rows, the column names and the "more" flag are handed in directly.
TEST(BrowseQuery, AnswersTheNeighbouringPositions) {
    using R = std::vector<QueryResult::Row>;
    // The key column comes second on purpose, so it has to be found by name: reading the first
    // cell would give "a" instead of "3".
    const std::vector<std::string> columns = {"name", "id"};
    const R rows = {{"a", "3"}, {"b", std::nullopt}};
    DBTable noKey = users("main");
    noKey.primaryKey.clear();
    struct Case {
        std::string name;
        BrowseQuery query;
        BrowsePosition page;
        R rows;
        std::vector<std::string> columns;
        bool more;
        BrowseQuery::Neighbours expected;
    };
    // No sort, so the positions are keys. The limit of 2 equals the number of rows handed in, a
    // full page.
    const auto keyed = [](BrowsePosition p) {
        return BrowseQuery::make(request(p, {}, {}, 2), users("main"), Family::Sqlite);
    };
    // A sort forces offset positions, which move by the limit of 500 whatever the number of rows
    // handed in.
    const auto offsets = [&](BrowsePosition p) {
        return BrowseQuery::make(request(p, {}, SortKey{"name", false}, 500), users("main"), Family::Sqlite);
    };
    const auto after = BrowsePosition::after({""});  // the NULL key of the last row
    const auto before = BrowsePosition::before({"3"});
    // "More" refers to the direction of reading. Going forward it decides whether there is a next
    // page; on before and last pages it decides whether there is a previous one. The side the
    // reader came from is offered without asking: a before page has a next and an after page has a
    // previous. The last page has no next, and if the key column is absent from the result there
    // are no links. By offset, 1000 leads to 1500 and 500, while 200 goes back to 0 rather than to
    // -300. A sorted last page has no known offset, so it gets no links.
    const std::vector<Case> cases = {
        {"first, more", keyed(BrowsePosition::first()), BrowsePosition::first(), rows, columns, true, {after, {}}},
        {"first, no more", keyed(BrowsePosition::first()), BrowsePosition::first(), rows, columns, false, {}},
        {"first of an empty table", keyed(BrowsePosition::first()), BrowsePosition::first(), {}, columns, false, {}},
        {"after, more",
         keyed(BrowsePosition::after({"1"})),
         BrowsePosition::after({"1"}),
         rows,
         columns,
         true,
         {after, before}},
        {"after, end",
         keyed(BrowsePosition::after({"1"})),
         BrowsePosition::after({"1"}),
         rows,
         columns,
         false,
         {{}, before}},
        {"offset 0", keyed(BrowsePosition::at(0)), BrowsePosition::at(0), rows, columns, true, {after, {}}},
        {"offset 4", keyed(BrowsePosition::at(4)), BrowsePosition::at(4), rows, columns, false, {{}, before}},
        {"before, short",
         keyed(BrowsePosition::before({"9"})),
         BrowsePosition::before({"9"}),
         rows,
         columns,
         false,
         {after, {}}},
        {"before, more",
         keyed(BrowsePosition::before({"9"})),
         BrowsePosition::before({"9"}),
         rows,
         columns,
         true,
         {after, before}},
        {"last, more", keyed(BrowsePosition::last()), BrowsePosition::last(), rows, columns, true, {{}, before}},
        {"key column missing",
         keyed(BrowsePosition::after({"1"})),
         BrowsePosition::after({"1"}),
         rows,
         {"name", "x"},
         true,
         {}},
        {"offset 1000, more",
         offsets(BrowsePosition::at(1000)),
         BrowsePosition::at(1000),
         rows,
         columns,
         true,
         {BrowsePosition::at(1500), BrowsePosition::at(500)}},
        {"offset 200",
         offsets(BrowsePosition::at(200)),
         BrowsePosition::at(200),
         rows,
         columns,
         false,
         {{}, BrowsePosition::at(0)}},
        {"offset 0, more",
         offsets(BrowsePosition::first()),
         BrowsePosition::first(),
         rows,
         columns,
         true,
         {BrowsePosition::at(500), {}}},
        {"last with a sort", offsets(BrowsePosition::last()), BrowsePosition::last(), rows, columns, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.query.neighbours(c.rows, c.columns, c.more, c.page), c.expected);
    }
}

// The statements run on a real SQLite file: walking the pages forward by key
// and back again visits every row once, in order, with filter values bound.
class BrowseQueryOnSQLite : public ::testing::Test {
protected:
    // Writes the rows through its own handle and closes it before the session under test opens the
    // file.
    void SetUp() override {
        file_ = (dir_ / "shop.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        std::string sql = "create table users (id integer primary key, name text, Age int);";
        // Ids 1 to 23: multiples of 3 are named o'brien, the rest ann, and Age is the id modulo 5.
        // The doubled quote is SQL's escape for a single one. The expected ids in the tests follow
        // from this pattern.
        for (int i = 1; i <= 23; ++i)
            sql += "insert into users values (" + std::to_string(i) + ", '" + (i % 3 ? "ann" : "o''brien") + "', " +
                   std::to_string(i % 5) + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        session_ = SQLiteSession::open(file_, true);
    }
    void TearDown() override { session_->close(); }

    // The page as the box shows it: limit rows in display order, neighbours.
    std::pair<std::vector<std::string>, BrowseQuery::Neighbours> page(const BrowseRequest& r) {
        const BrowseQuery q = BrowseQuery::make(r, users("main"), Family::Sqlite);
        auto [result, stats] = session_->fetch(q.sql, q.params, std::chrono::seconds(5));
        // The statement asks for one row beyond the limit, so a fourth row on a page of 3 means
        // there is more.
        const bool more = static_cast<std::int64_t>(result.rows.size()) > q.limit;
        // Cut before reversing. On a reversed page the extra row is the one farthest from the
        // starting point and comes last: 21, 18, 15, 12 is cut to 21, 18, 15 and shown as 15, 18,
        // 21. Reversing first would drop 21 instead.
        if (more) result.rows.resize(static_cast<std::size_t>(q.limit));
        if (q.reversed) std::reverse(result.rows.begin(), result.rows.end());
        std::vector<std::string> names;
        for (const auto& c : result.columns) names.push_back(c.name);
        std::vector<std::string> ids;
        for (const auto& row : result.rows) ids.push_back(row[0].value_or("NULL"));
        // The rows must already be in display order here, as the first one gives the previous link
        // and the last one the next.
        return {ids, q.neighbours(result.rows, names, more, r.page)};
    }

    // Declared before the session so that it is destroyed after it, as members go in reverse
    // order.
    testing::TempDir dir_;
    std::string file_;
    std::shared_ptr<SQLiteSession> session_;
};

TEST_F(BrowseQueryOnSQLite, KeysetPagesWalkForwardAndBack) {
    // The quote in the pattern would break the statement if the value were pasted into the SQL
    // instead of bound.
    const std::vector<Filter> filters = {Filter{"name", Filter::Op::Like, {"o'b%"}}};
    std::vector<std::string> forward;
    std::optional<BrowsePosition> at = BrowsePosition::first();
    std::optional<BrowsePosition> lastPrevious;
    // Seven rows match, so pages of 3 come as 3, 6, 9, then 12, 15, 18, then 21. The last has no
    // next position, which ends the loop.
    while (at) {
        auto [ids, n] = page(request(*at, filters, {}, 3));
        forward.insert(forward.end(), ids.begin(), ids.end());
        at = n.next;
        lastPrevious = n.previous;
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"3", "6", "9", "12", "15", "18", "21"}));

    std::vector<std::string> backward;
    at = BrowsePosition::last();
    while (at) {
        auto [ids, n] = page(request(*at, filters, {}, 3));
        // Pages arrive from the end but each is in ascending order, so each goes in front: 15, 18,
        // 21, then 6, 9, 12, then 3. The page borders differ from the forward walk, yet the joined
        // list must be equal.
        backward.insert(backward.begin(), ids.begin(), ids.end());
        at = n.previous;
    }
    EXPECT_EQ(backward, forward);
}

// The sorted list is 19, 14, 9, 4, 20, 15, 10, 5. Skipping 2 and taking 4 starts at 9 and leaves
// 10 as the extra row, so there is a next page at 2 + 4. Going back, 2 - 4 is raised to 0.
TEST_F(BrowseQueryOnSQLite, OffsetPagesFollowTheSort) {
    const auto [ids, n] =
        page(request(BrowsePosition::at(2), {Filter{"Age", Filter::Op::In, {"0", "4"}}}, SortKey{"Age", true}, 4));
    // Age 4: 4, 9, 14, 19; Age 0: 5, 10, 15, 20 — by Age desc then id desc.
    EXPECT_EQ(ids, (std::vector<std::string>{"9", "4", "20", "15"}));
    EXPECT_EQ(n.next, BrowsePosition::at(6));
    EXPECT_EQ(n.previous, BrowsePosition::at(0));
    const auto [none, _] = page(request(BrowsePosition::first(), {Filter{"Age", Filter::Op::In, {}}}));
    EXPECT_TRUE(none.empty());
}

// Here page() takes the rows as fetched and does the cutting, reversing and linking itself, work
// the fixture's helper does by hand. It also shortens long cells, notes their full length and
// attaches foreign keys to the columns.
TEST_F(BrowseQueryOnSQLite, PageCutsLongCellsAndNamesReferences) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Row 2 gets 5000 one-byte characters and row 3 gets 1500 three-byte ones, 4500 bytes. Only
    // the second shows whether the cut respects character borders.
    ASSERT_EQ(sqlite3_exec(db,
                           "update users set name = printf('%.5000c', 'x') where id = 2;"
                           "update users set name = replace(printf('%.1500c', 'x'), 'x', '€') where id = 3;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    DBTable table = users("main");
    table.estimatedRows = 23;
    table.foreignKeys = {DBForeignKey{.name = "fk",
                                      .columns = {"Age"},
                                      .referencedSchema = "main",
                                      .referencedTable = "ages",
                                      .referencedColumns = {"value"}}};
    // Reading down from 5 fetches 4, 3, 2 and the extra 1. The page shows 2, 3, 4 and links both
    // ways.
    const BrowseRequest r = request(BrowsePosition::before({"5"}), {}, {}, 3);
    const BrowseQuery q = BrowseQuery::make(r, table, Family::Sqlite);
    const BrowsePage page = q.page(session_->fetch(q.sql, q.params, std::chrono::seconds(5)).first, table, r.page);
    ASSERT_EQ(page.rows.size(), 3u);
    EXPECT_EQ(page.rows[0][0], "2");  // display order: ascending keys
    EXPECT_EQ(page.rows[0][1]->size(), 4096u);
    std::string euros;  // three bytes each: 1365 of them fit in 4096 bytes
    for (int i = 0; i < 1365; ++i) euros += "€";
    EXPECT_EQ(page.rows[1][1], euros);
    // Row numbers count in display order, and the lengths are those before the cut, in bytes: 4500
    // for the euro signs, not 1500.
    EXPECT_EQ(page.clipped,
              (std::vector<CellRef>{{.row = 0, .column = 1, .length = 5000}, {.row = 1, .column = 1, .length = 4500}}));
    EXPECT_EQ(page.next, BrowsePosition::after({"4"}));
    EXPECT_EQ(page.previous, BrowsePosition::before({"2"}));
    EXPECT_EQ(page.estimatedRows, 23);
    ASSERT_EQ(page.columns.size(), 3u);
    EXPECT_FALSE(page.columns[0].references);
    // The reference sits on the third column, Age, the one the foreign key names; id has none.
    EXPECT_EQ(page.columns[2].references, (QueryResult::ForeignKey{"main", "ages", "value"}));
}

// The whole cell must be a number that fits in 64 bits. Trailing text, a leading space, a fraction
// or too many digits give 0 instead of a partial value, as do NULL and a result without rows.
TEST(BrowseQuery, CountValueReadsOnlyWholeNumbers) {
    const std::vector<std::pair<QueryResult::Cell, std::int64_t>> cases = {
        {"42", 42}, {"+7", 7}, {"-3", -3},   {std::nullopt, 0},           {"", 0},
        {"4.5", 0}, {" 4", 0}, {"12abc", 0}, {"99999999999999999999", 0},
    };
    for (const auto& [cell, expected] : cases) {
        SCOPED_TRACE(cell.value_or("NULL"));
        QueryResult result;
        result.rows = {{cell}};
        EXPECT_EQ(BrowseQuery::countValue(result), expected);
    }
    EXPECT_EQ(BrowseQuery::countValue(QueryResult{}), 0);
}

}  // namespace
}  // namespace tolvan
