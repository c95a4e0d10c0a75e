#include "TolvanDaemon/database/operations/DatabaseBrowse.h"

#include "TolvanCore/sql/WhereSyntax.h"
#include "TolvanDaemon/database/SchemaCache.h"
#include "tests/TolvanDaemon/database/SQLiteServiceFixture.h"

namespace tolvan {
namespace {

using DatabaseServiceBrowse = testing::SQLiteServiceFixture;

BrowseRequest request(std::string table, BrowsePosition page, std::string where = "",
                      std::optional<SortKey> sort = {}, std::int64_t limit = 4) {
    BrowseRequest r;
    r.schema = "main";
    r.table = std::move(table);
    if (!where.empty()) r.filters = WhereSyntax::parse(where).value();
    r.sort = std::move(sort);
    r.page = std::move(page);
    r.limit = limit;
    return r;
}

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
        std::optional<BrowsePosition> next;
        std::optional<BrowsePosition> previous;
    };
    const std::vector<Case> cases = {
        {"first page by key", request("items", BrowsePosition::first()), {"1", "2", "3", "4"},
         BrowsePosition::after({"4"}), std::nullopt},
        {"after a key", request("items", BrowsePosition::after({"4"})), {"5", "6", "7", "8"},
         BrowsePosition::after({"8"}), BrowsePosition::before({"5"})},
        {"before a key, in display order", request("items", BrowsePosition::before({"5"})), {"1", "2", "3", "4"},
         BrowsePosition::after({"4"}), std::nullopt},
        {"last page", request("items", BrowsePosition::last()), {"27", "28", "29", "30"}, std::nullopt,
         BrowsePosition::before({"27"})},
        {"filtered, case-insensitive like", request("items", BrowsePosition::first(), "name ilike 'bolt%'", {}, 20),
         {"2", "3", "5", "6", "8", "9", "11", "12", "14", "15", "17", "18", "20", "21", "23", "24", "26", "27", "29",
          "30"},
         std::nullopt, std::nullopt},
        {"filtered, exact", request("items", BrowsePosition::first(), "name = 'bolt' and qty >= 2"),
         {"3", "6", "15", "18"}, BrowsePosition::after({"18"}), std::nullopt},
        {"a value that looks like SQL is only a value",
         request("items", BrowsePosition::first(), "name = 'x'' or 1=1 --'"), {}, std::nullopt, std::nullopt},
        {"sorted by offset", request("items", BrowsePosition::at(4), "", SortKey{"qty", true}),
         {"11", "7", "3", "30"}, BrowsePosition::at(8), BrowsePosition::at(0)},
        {"table without key by offset", request("parts", BrowsePosition::first(), "", SortKey{"code", false}, 2),
         {"a", "b"}, BrowsePosition::at(2), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BrowsePage page = services_->browse().browse("shop", c.request);
        EXPECT_EQ(firstColumn(page), c.ids);
        EXPECT_EQ(page.next, c.next);
        EXPECT_EQ(page.previous, c.previous);
        EXPECT_TRUE(page.clipped.empty());
    }
    EXPECT_EQ(scalar("select count(*) from items"), "30");
}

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
        EXPECT_EQ(messageOf([&] { services_->browse().count(c.connection, c.request); }),
                  c.message.starts_with("keyset") || c.message.starts_with("no column qty") ? "no error" : c.message);
    }
    EXPECT_EQ(scalar("select count(*) from items"), "30");
}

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
        auto loaded = service_->schema("shop", false);
        for (auto& table : loaded.schema.tables)
            if (table.name == "items") table.estimatedRows = c.estimate;
        service_->schemas().store("shop", {loaded.schema, loaded.etag});
        RowCount count = services_->browse().count("shop", request("items", BrowsePosition::first(), c.where));
        count.durationMs = 0;
        EXPECT_EQ(count, c.expected);
    }
}

}  // namespace
}  // namespace tolvan
