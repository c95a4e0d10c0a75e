/*
 * Drives table browsing, row counting and DDL lookup through the services that a fixture sets up,
 * and compares whole results with literal expectations. The SQLite tests build their requests with
 * one helper and run them on the "shop" connection, whose items table holds 30 rows. The counting
 * test also rewrites the cached schema, because that is where the row estimate is read from. The
 * MariaDB tests need a running server and are skipped without one; they compare the DDL with what
 * a hand-written statement returns on a session of the same connection.
 */
#include "TolvanDaemon/database/operations/DatabaseBrowse.h"

#include "TolvanCore/browse/WhereSyntax.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/SchemaCache.h"
#include "tests/TolvanDaemon/database/SQLiteServiceFixture.h"
#include "tests/support/MariaDBServer.h"

namespace tolvan {
namespace {

using DatabaseServiceBrowse = testing::SQLiteServiceFixture;

// Filters are parsed only when there is text, so an empty `where` leaves the request's filters at
// their default. The small default limit makes 30 rows span several pages: 1 to 4, 5 to 8, and so
// on up to 27 to 30 when read from the end.
BrowseRequest request(std::string table, BrowsePosition page, std::string where = "", std::optional<SortKey> sort = {},
                      std::int64_t limit = 4) {
    BrowseRequest r;
    r.schema = "main";
    r.table = std::move(table);
    if (!where.empty()) r.filters = WhereSyntax::parse(where).value();
    r.sort = std::move(sort);
    r.page = std::move(page);
    r.limit = limit;
    return r;
}

// A null cell becomes the text "NULL", so the two cannot be told apart here. A row without columns
// makes at(0) throw instead of passing unnoticed.
std::vector<std::string> firstColumn(const BrowsePage& page) {
    std::vector<std::string> out;
    for (const auto& row : page.rows) out.push_back(row.at(0).value_or("NULL"));
    return out;
}

TEST_F(DatabaseServiceBrowse, PagesSortsAndFiltersTheTable) {
    using Ids = std::vector<std::string>;
    struct Case {
        std::string name;
        BrowseRequest request;
        Ids ids;
        // An empty position means there is no page on that side, so both ends of the table are
        // checked as well as the rows.
        std::optional<BrowsePosition> next;
        std::optional<BrowsePosition> previous;
    };
    // Keyset positions come from the edge rows of the page: rows 5 to 8 give after 8 and before 5.
    // Offset positions move by the limit: at 4 with limit 4 gives 8 and 0. The filtered case with
    // limit 20 matches exactly 20 rows and still expects no next page, so a full page alone must
    // not be taken as a sign of more. The parts case starts from first() but continues with at(2),
    // since paging there goes by offset.
    const std::vector<Case> cases = {
        {"first page by key",
         request("items", BrowsePosition::first()),
         {"1", "2", "3", "4"},
         BrowsePosition::after({"4"}),
         std::nullopt},
        {"after a key",
         request("items", BrowsePosition::after({"4"})),
         {"5", "6", "7", "8"},
         BrowsePosition::after({"8"}),
         BrowsePosition::before({"5"})},
        {"before a key, in display order",
         request("items", BrowsePosition::before({"5"})),
         {"1", "2", "3", "4"},
         BrowsePosition::after({"4"}),
         std::nullopt},
        {"last page",
         request("items", BrowsePosition::last()),
         {"27", "28", "29", "30"},
         std::nullopt,
         BrowsePosition::before({"27"})},
        {"filtered, case-insensitive like",
         request("items", BrowsePosition::first(), "name ilike 'bolt%'", {}, 20),
         {"2",  "3",  "5",  "6",  "8",  "9",  "11", "12", "14", "15",
          "17", "18", "20", "21", "23", "24", "26", "27", "29", "30"},
         std::nullopt,
         std::nullopt},
        {"filtered, exact",
         request("items", BrowsePosition::first(), "name = 'bolt' and qty >= 2"),
         {"3", "6", "15", "18"},
         BrowsePosition::after({"18"}),
         std::nullopt},
        {"a value that looks like SQL is only a value",
         request("items", BrowsePosition::first(), "name = 'x'' or 1=1 --'"),
         {},
         std::nullopt,
         std::nullopt},
        {"sorted by offset",
         request("items", BrowsePosition::at(4), "", SortKey{"qty", true}),
         {"11", "7", "3", "30"},
         BrowsePosition::at(8),
         BrowsePosition::at(0)},
        {"table without key by offset",
         request("parts", BrowsePosition::first(), "", SortKey{"code", false}, 2),
         {"a", "b"},
         BrowsePosition::at(2),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BrowsePage page = services_->browse().browse("shop", c.request);
        EXPECT_EQ(firstColumn(page), c.ids);
        EXPECT_EQ(page.next, c.next);
        EXPECT_EQ(page.previous, c.previous);
        EXPECT_TRUE(page.clipped.empty());
    }
    // No browse may change data, including the one whose filter value contains SQL text.
    EXPECT_EQ(scalar("select count(*) from items"), "30");
}

// Both browse and count get each request, because they do not depend on the same parts of it.
TEST_F(DatabaseServiceBrowse, RefusesUnknownTablesColumnsAndConnections) {
    struct Case {
        std::string connection;
        BrowseRequest request;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"shop", request("nope", BrowsePosition::first()), "no table main.nope"},
        {"shop", request("items", BrowsePosition::first(), "size = 1"), "no column size in main.items"},
        {"shop", request("parts", BrowsePosition::after({"a"})),
         "keyset paging needs a primary key and no custom sort, use offset"},
        {"gone", request("items", BrowsePosition::first()), "no connection gone"},
        {"shop", request("items", BrowsePosition::first(), "", SortKey{"qty\"; drop table items; --", false}),
         "no column qty\"; drop table items; -- in main.items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(messageOf([&] { services_->browse().browse(c.connection, c.request); }), c.message);
        // Counting needs neither the page nor the sort, so the keyset case and the bad sort column
        // pass without error. The unknown column "size" sits in the filter, which count does use,
        // so that one is refused by both calls.
        EXPECT_EQ(messageOf([&] { services_->browse().count(c.connection, c.request); }),
                  c.message.starts_with("keyset") || c.message.starts_with("no column qty") ? "no error" : c.message);
    }
    // The sort key with a drop statement in it was treated as a column name and refused, so the
    // table must still be whole.
    EXPECT_EQ(scalar("select count(*) from items"), "30");
}

// An estimate replaces the count only when it is above 1000000 and the request has no filter. At
// 1000000 the rows are counted and give 30; at 1000001 the estimate itself comes back, marked as
// not exact.
TEST_F(DatabaseServiceBrowse, CountsExactlyOrTakesTheLargeEstimate) {
    struct Case {
        std::string name;
        std::string where;
        std::optional<std::int64_t> estimate;
        RowCount expected;
    };
    const std::vector<Case> cases = {
        {"whole table", "", std::nullopt, {.rows = 30, .exact = true}},
        {"filtered", "qty = 0", std::nullopt, {.rows = 7, .exact = true}},
        {"estimate at the ceiling is counted", "", 1000000, {.rows = 30, .exact = true}},
        {"estimate above the ceiling is taken", "", 1000001, {.rows = 1000001, .exact = false}},
        {"a filter is always counted", "qty = 0", 5000000, {.rows = 7, .exact = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The estimate is planted in the loaded schema and stored back under the same etag, where
        // count finds it. Every case overwrites it, with an empty value too, so nothing carries
        // over from the case before.
        auto loaded = service_->schema("shop", false);
        for (auto& table : loaded.schema.tables)
            if (table.name == "items") table.estimatedRows = c.estimate;
        service_->schemas().store("shop", {loaded.schema, loaded.etag});
        RowCount count = services_->browse().count("shop", request("items", BrowsePosition::first(), c.where));
        // The duration differs from run to run; zeroing it lets the comparison cover the remaining
        // fields.
        count.durationMs = 0;
        EXPECT_EQ(count, c.expected);
    }
}

TEST_F(DatabaseServiceBrowse, SQLiteKeepsNoCreateTextOfItsOwn) {
    // The DDL tab then builds the text from the schema record, as before.
    EXPECT_EQ(services_->browse().tableDDL("shop", request("items", BrowsePosition::first())), TableDDL{});
    // The table name is checked even though SQLite has no text to return, so an unknown table is
    // an error and not an empty answer.
    EXPECT_EQ(messageOf([&] { services_->browse().tableDDL("shop", request("nope", BrowsePosition::first())); }),
              "no table main.nope");
}

// A database service with one saved MariaDB connection, "maria", to the test
// server on loopback, logged in with a password.
class DatabaseServiceMariaDB : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so server_ and services_ stay null; the test body does
        // not run then.
        if (auto why = testing::MariaDBServer::unavailable()) GTEST_SKIP() << "no MariaDB server: " << *why;
        server_ = testing::MariaDBServer::shared();
        std::filesystem::create_directories(dir_ / "data");
        services_ = std::make_unique<DatabaseServices>(dir_ / "data", std::make_shared<testing::MemorySecretStore>());
        const DBTarget target = server_->appTarget();
        DBConnection c = target.connection;
        c.id = "maria";
        c.name = "Maria";
        services_->service().save(SaveConnection{c, target.password}, true);
    }

    static BrowseRequest named(std::string table) {
        BrowseRequest r;
        r.schema = testing::MariaDBServer::kDatabase;
        r.table = std::move(table);
        return r;
    }

    // The server's answer to a statement written here by hand, read on a
    // session of the same connection.
    std::string showCreate(const std::string& sql) {
        DatabaseService::LeasedSession lease = services_->service().session("maria");
        const QueryResult result = lease->fetch(sql, {}, std::chrono::seconds(10)).first;
        // The result is held by value, so it can still be read after the session is given back.
        lease.release(false);
        // The server answers with the object's name in column 0 and its create statement in column
        // 1, for views as well.
        return result.rows.at(0).at(1).value_or("NULL");
    }

    testing::MariaDBServer* server_ = nullptr;
    // Declared before services_, so it is destroyed after them and the data directory outlives its
    // users.
    testing::TempDir dir_;
    std::unique_ptr<DatabaseServices> services_;
};

TEST_F(DatabaseServiceMariaDB, TheDDLIsTheServersOwnShowCreateTable) {
    // The server is shared and may hold tables from an earlier run, hence the drops first. A
    // doubled backtick inside a quoted name stands for one backtick, so `ddl_odd``name ✓` creates
    // a table whose real name has a single one.
    server_->rootSQL(
        "use tolvan_test;"
        "drop table if exists ddl_stamps, `ddl_odd``name ✓`, `ddl_x``; drop table ddl_stamps; --`;"
        "drop view if exists ddl_recent;"
        "create table ddl_stamps (id int not null auto_increment primary key, name varchar(20),"
        " changed timestamp not null default current_timestamp on update current_timestamp,"
        " key by_name (name)) engine=InnoDB default charset=latin1;"
        "create table `ddl_odd``name ✓` (`ñame` enum('G','PG') not null) default charset=utf8mb4;"
        "create table `ddl_x``; drop table ddl_stamps; --` (id int);"
        "create view ddl_recent as select id, changed from ddl_stamps;");

    const TableDDL stamps = services_->browse().tableDDL("maria", named("ddl_stamps"));
    ASSERT_TRUE(stamps.text);
    EXPECT_EQ(*stamps.text, showCreate("SHOW CREATE TABLE `tolvan_test`.`ddl_stamps`"));
    // What the text built from the catalogue lost is all there.
    for (const char* clause : {"ON UPDATE current_timestamp()", "ENGINE=InnoDB", "CHARSET=latin1",
                               "KEY `by_name` (`name`)", "AUTO_INCREMENT"}) {
        SCOPED_TRACE(clause);
        EXPECT_NE(stamps.text->find(clause), std::string::npos) << *stamps.text;
    }

    // Names that need quoting reach the server as the one table they name.
    const struct {
        // The plain name, as a caller would pass it; byHand holds the same name already quoted.
        const char* table;
        const char* byHand;
    } cases[] = {
        {"ddl_odd`name ✓", "SHOW CREATE TABLE `tolvan_test`.`ddl_odd``name ✓`"},
        {"ddl_x`; drop table ddl_stamps; --", "SHOW CREATE TABLE `tolvan_test`.`ddl_x``; drop table ddl_stamps; --`"},
        {"ddl_recent", "SHOW CREATE TABLE `tolvan_test`.`ddl_recent`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const TableDDL ddl = services_->browse().tableDDL("maria", named(c.table));
        ASSERT_TRUE(ddl.text);
        EXPECT_EQ(*ddl.text, showCreate(c.byHand));
    }
    // The enum values are looked for in the hand-written answer, which the loop has just shown to
    // equal the text from tableDDL.
    EXPECT_NE(showCreate("SHOW CREATE TABLE `tolvan_test`.`ddl_odd``name ✓`").find("enum('G','PG')"),
              std::string::npos);
    // The table a quoting slip would have dropped is still there.
    EXPECT_EQ(*services_->browse().tableDDL("maria", named("ddl_stamps")).text, *stamps.text);
    // Only tables the loaded schema lists are asked for.
    EXPECT_THROW(services_->browse().tableDDL("maria", named("ddl_missing")), DaemonError);
}

}  // namespace
}  // namespace tolvan
