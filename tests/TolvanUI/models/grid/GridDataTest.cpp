#include "TolvanUI/models/grid/GridData.h"

#include <functional>

#include <gtest/gtest.h>

#include <QLocale>

#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui {
namespace {

using Row = GridData::Row;

std::vector<QueryResult::Column> gridDataTestColumns(std::vector<std::pair<std::string, std::string>> namesAndTypes) {
    std::vector<QueryResult::Column> out;
    for (auto& [name, type] : namesAndTypes)
        out.push_back(QueryResult::Column{name, type, std::nullopt, std::nullopt, std::nullopt});
    return out;
}

std::vector<Row> numberedRows(std::int64_t from, std::int64_t count) {
    std::vector<Row> rows;
    for (std::int64_t i = 0; i < count; ++i) rows.push_back(Row{std::to_string(from + i)});
    return rows;
}

// A grid of `pages` pages of 500 rows, each loaded.
GridData pagedGrid(std::int64_t pages) {
    GridData grid(gridDataTestColumns({{"id", "int8"}}), numberedRows(0, 500), {});
    for (std::int64_t p = 1; p < pages; ++p) grid.appendPage(numberedRows(p * 500, 500), {}, p * 500);
    return grid;
}

TEST(GridData, NewAndAppendedDataKeepIdentityAndStampVersions) {
    GridData empty(gridDataTestColumns({{"a", "text"}}), {}, {});
    EXPECT_TRUE(empty.rows.chunks.empty());
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_TRUE(empty.clipped.empty());
    EXPECT_EQ(empty.rowOffset, 0);
    EXPECT_GT(empty.identity, empty.version);

    const auto identity = empty.identity;
    auto version = empty.version;
    empty.appendPage({}, {}, 0);
    EXPECT_TRUE(empty.rows.chunks.empty());
    EXPECT_GT(empty.version, version);
    version = empty.version;

    empty.appendPage(numberedRows(0, 3), {CellRef{1, 0, 9000}}, 0);
    empty.appendPage(numberedRows(3, 2), {CellRef{0, 0, 9000}}, 3);
    EXPECT_EQ(empty.identity, identity);
    EXPECT_GT(empty.version, version);
    EXPECT_EQ(empty.rowCount(), 5);
    EXPECT_EQ(empty.clipped, (GridData::ClippedSet{{1, 0}, {3, 0}}));

    GridData other(gridDataTestColumns({{"a", "text"}}), {}, {});
    EXPECT_NE(other.identity, identity);
}

TEST(GridData, TakingAnotherGridCopiesOnlyThePagesThatDiffer) {
    struct Case {
        const char* name;
        std::function<void(GridData&)> change;
        bool keepsPageZero;  // page 0's rows are the same and stay where they were
    };
    const std::vector<Case> cases = {
        {"far pages dropped", [](GridData& g) { g.evictFarPages(0, 10, {}); }, true},
        {"a dropped page fetched again",
         [](GridData& g) {
             g.evictFarPages(0, 10, {});
             g.fillPage(3000, numberedRows(3000, 500), {});
         },
         true},
        {"a page appended", [](GridData& g) { g.appendPage(numberedRows(4000, 500), {}, 4000); }, true},
        {"a row written in place", [](GridData& g) { g.rows.replace(10, Row{std::string("written")}); }, false},
        {"page zero dropped", [](GridData& g) { g.evictFarPages(3500, 3600, {}); }, false},
        {"a new result",
         [](GridData& g) {
             g = GridData(gridDataTestColumns({{"name", "text"}}), numberedRows(7, 3), {});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridData source = pagedGrid(8);
        GridData held = source;
        const Row* pageZero = held.rows.chunks[0].rows->data();
        c.change(source);
        held.takeFrom(source);
        EXPECT_EQ(held, source);
        if (c.keepsPageZero) {
            EXPECT_EQ(held.rows.chunks[0].rows->data(), pageZero);
        }
    }
}

TEST(GridData, DropsFarPagesButNeverOnesWithKeptRows) {
    const struct Case {
        const char* name;
        std::set<std::int64_t> keep;
        std::int64_t lower, upper;
        std::vector<std::int64_t> loadedStarts;  // after the drop
        bool dropped;
    } cases[] = {
        {"far pages go, the window stays",
         {},
         10000,
         10050,
         {7500, 8000, 8500, 9000, 9500, 10000, 10500, 11000, 11500, 12000, 12500},
         true},
        {"a kept row holds its page",
         {250},
         10000,
         10050,
         {0, 7500, 8000, 8500, 9000, 9500, 10000, 10500, 11000, 11500, 12000, 12500},
         true},
        {"everything near: nothing dropped", {}, 0, 100, {0, 500, 1000, 1500, 2000, 2500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridData grid = pagedGrid(c.dropped ? 26 : 6);
        grid.clipped.insert({100, 0});
        grid.clipped.insert({10010, 0});
        const auto version = grid.version;
        EXPECT_EQ(grid.evictFarPages(c.lower, c.upper, c.keep), c.dropped);
        std::vector<std::int64_t> loaded;
        for (const auto& chunk : grid.rows.chunks)
            if (chunk.rows) loaded.push_back(chunk.start);
        EXPECT_EQ(loaded, c.loadedStarts);
        EXPECT_EQ(grid.version != version, c.dropped);
        EXPECT_TRUE(grid.clipped.contains({10010, 0}));
        EXPECT_EQ(grid.clipped.contains({100, 0}), !c.dropped || c.keep.contains(250));
    }
}

TEST(GridData, PutsAPageBackOnlyWhereADroppedPageStarts) {
    const struct Case {
        const char* name;
        std::int64_t start;
        std::size_t rows;
        bool filled;
    } cases[] = {
        {"dropped page start, short answer padded", 0, 10, true},
        {"dropped page start, long answer cut", 0, 900, true},
        {"not a page start", 3, 500, false},
        {"loaded page", 9500, 500, false},
        {"outside the rows", 20000, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridData grid = pagedGrid(20);
        ASSERT_TRUE(grid.evictFarPages(9500, 9600, {}));
        const auto version = grid.version;
        EXPECT_EQ(grid.fillPage(c.start, numberedRows(c.start, static_cast<std::int64_t>(c.rows)),
                                {CellRef{c.start + 1, 0, 5000}}),
                  c.filled);
        EXPECT_EQ(grid.version != version, c.filled);
        EXPECT_EQ(grid.isClipped(c.start + 1, 0), c.filled);
        if (c.filled) {
            ASSERT_EQ(grid.rows.chunks[0].rows->size(), 500u);
            EXPECT_EQ(grid.row(1)->at(0), "1");
        }
    }
}

TEST(GridData, AppliesWrittenRowsInMemoryAndAppendsNewOnes) {
    GridData grid = pagedGrid(12);
    ASSERT_TRUE(grid.evictFarPages(5000, 5100, {}));  // page 0 is dropped
    grid.clipped.insert({5001, 0});
    GridWritten written;
    written.updated = {{5001, Row{"changed"}}, {3, Row{"gone"}}, {5002, Row{}}};
    written.inserted = {Row{"n1"}, Row{"n2"}};
    const auto identity = grid.identity;
    const auto version = grid.version;
    EXPECT_EQ(grid.applyWritten(written), 6000);
    EXPECT_EQ(grid.identity, identity);
    EXPECT_GT(grid.version, version);
    EXPECT_EQ(*grid.row(5001), Row{"changed"});
    EXPECT_FALSE(grid.isClipped(5001, 0));
    EXPECT_EQ(*grid.row(5002), Row{});
    EXPECT_FALSE(grid.rows.isLoaded(3));
    EXPECT_EQ(grid.rowCount(), 6002);
    EXPECT_EQ(*grid.row(6001), Row{"n2"});
}

TEST(GridData, NumericTypeRule) {
    const struct Case {
        const char* type;
        bool numeric;
    } cases[] = {
        {"int4", true},
        {"double precision", true},
        {"numeric(10,2)", true},
        {"decimal", true},
        {"money", true},
        {"int4[]", false},
        {"Int4", false},
        {"text", false},
        {"numeric[]", false},
        // The MySQL family, as its result columns and its catalogue spell them.
        {"int", true},
        {"int(11)", true},
        {"tinyint(1)", true},
        {"mediumint", true},
        {"bigint unsigned", true},
        {"bigint(20) unsigned", true},
        {"bigint(20) unsigned zerofill", true},
        {"smallint(5) unsigned", true},
        {"float", true},
        {"float unsigned", true},
        {"double", true},
        {"double(10,3)", true},
        {"decimal(10,2) unsigned", true},
        {"mediumint(8) signed", true},
        // Spelled as written, like the other names; and nothing that only starts like a number type.
        {"INT", false},
        {"Int(11)", false},
        {"BIGINT UNSIGNED", false},
        {"interval", false},
        {"internal", false},
        {"integer_list", false},
        {"int(11", false},
        {"int(x)", false},
        {"int unsignedx", false},
        {"int  unsigned", false},
        {"intunsigned", false},
        {"int unsigned;", false},
        {"year", false},
        {"bit(1)", false},
        {"varchar(11)", false},
        {"enum('1','2')", false},
        {"set('int')", false},
        {"int[]", false},
        {"int(11)[]", false},
        {"point", false},
        {"doubles", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(GridData::isNumericType(c.type), c.numeric);
    }
}

GridData textGrid() {
    return GridData(
        gridDataTestColumns({{"id", "int8"}, {"name", "text"}, {"ids", "int4[]"}, {"price", "numeric(10,2)"}}),
        {Row{"1", "a\tb\nc", "{1}", "2.50"}, Row{"2", std::nullopt, std::nullopt, "x|y"},
         Row{"3", "O'Brien", "{}", std::nullopt}},
        {});
}

TEST(GridData, RowTexts) {
    const GridData grid = textGrid();
    const GridData backslashes(gridDataTestColumns({{"path", "text"}}), {Row{"C:\\"}, Row{"it's"}}, {});
    const struct Case {
        const char* name;
        QString got;
        QString want;
    } cases[] = {
        {"tsv with header", grid.tsvText({1, 0}, true),
         "id\tname\tids\tprice\n2\tNULL\tNULL\tx|y\n1\ta b c\t{1}\t2.50"},
        {"tsv without header, out of range left out", grid.tsvText({7, 2, -1}, false), "3\tO'Brien\t{}\tNULL"},
        {"markdown", grid.markdownTable({0, 1}),
         "| id | name | ids | price |\n| ---: | --- | --- | ---: |\n| 1 | a\tb c | {1} | 2.50 |\n| 2 | NULL | NULL | "
         "x\\|y |"},
        {"json", grid.jsonText({1}),
         "[\n  {\n    \"id\" : \"2\",\n    \"ids\" : null,\n    \"name\" : null,\n    \"price\" : \"x|y\"\n  }\n]"},
        {"value list numeric", grid.sqlValueList({0, 1, 2, 0}, 0), "(1, 2, 3, 1)"},
        {"value list text, NULL left out", grid.sqlValueList({0, 1, 2}, 1), "('a\tb\nc', 'O''Brien')"},
        {"value list nothing", grid.sqlValueList({1}, 1), "()"},
        {"value list numeric column with a non-number stays quoted", grid.sqlValueList({0, 1}, 3), "(2.50, 'x|y')"},
        {"value list for mysql doubles backslashes", backslashes.sqlValueList({0, 1}, 0, SQLDialect::mysql),
         "('C:\\\\', 'it''s')"},
        {"value list for postgres keeps them", backslashes.sqlValueList({0, 1}, 0), "('C:\\', 'it''s')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(GridData, JsonEscapesSlashesAndLetsTheLaterColumnWin) {
    GridData grid(gridDataTestColumns({{"a", "text"}, {"a", "text"}}), {Row{"x", "p/q\"r"}}, {});
    EXPECT_EQ(grid.jsonText({0}), QString("[\n  {\n    \"a\" : \"p\\/q\\\"r\"\n  }\n]"));
}

TEST(GridData, CellConditions) {
    GridData grid(gridDataTestColumns({{"id", "numeric"}, {"Order", "text"}, {"cost", "money"}, {"n", "int4"}}), {},
                  {});
    const struct Case {
        const char* name;
        std::int64_t column;
        std::optional<std::string> value;
        SQLDialect dialect;
        QString want;
    } cases[] = {
        {"null", 0, std::nullopt, SQLDialect::postgres, "id is null"},
        {"number bare", 0, "12.5", SQLDialect::postgres, "id = 12.5"},
        {"money text quoted", 2, "$3.00", SQLDialect::postgres, "cost = '$3.00'"},
        {"capital name quoted", 1, "it's", SQLDialect::postgres, "\"Order\" = 'it''s'"},
        {"mysql quoting", 1, "x", SQLDialect::mysql, "`Order` = 'x'"},
        {"not a plain literal", 3, "1; drop table t", SQLDialect::postgres, "n = '1; drop table t'"},
        {"infinity is not a literal", 3, "inf", SQLDialect::postgres, "n = 'inf'"},
        {"column out of range", 9, "1", SQLDialect::postgres, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid.cellCondition(c.column, c.value, c.dialect), c.want);
    }
}

// A page fetch that answers from a table of rows, counting what it was asked.
struct GridDataTestFetch {
    std::vector<GridRows::Range> asked;
    std::optional<APIError> failAt;  // fails the second fetch when set
    GridData::PageFetch make() {
        return [this](GridRows::Range r) -> QCoro::Task<std::expected<GridPage, APIError>> {
            asked.push_back(r);
            if (failAt && asked.size() == 2) co_return std::unexpected(*failAt);
            co_return GridPage{numberedRows(r.start, r.end - r.start), {CellRef{r.start, 0, 9999}}};
        };
    }
};

std::vector<std::int64_t> everyPageStart(std::int64_t pages) {
    std::vector<std::int64_t> rows;
    for (std::int64_t p = 0; p < pages; ++p) rows.push_back(p * 500);
    return rows;
}

TEST(GridData, CopiesFetchDroppedPagesUpToTheCap) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::vector<std::int64_t> overCap = everyPageStart(100);
    overCap.push_back(50000);
    const struct Case {
        const char* name;
        std::vector<std::int64_t> rows;
        bool withFetch;
        std::optional<APIError> failure;
        std::size_t fetches;
        QString note;  // empty: the copy reached the clipboard
    } cases[] = {
        {"all loaded", {59900, 60000}, true, std::nullopt, 0, ""},
        {"one dropped row fetched", {3, 59999}, true, std::nullopt, 1, ""},
        {"exactly 50000 missing rows", everyPageStart(100), true, std::nullopt, 100, ""},
        {"50001 missing rows refused", overCap, true, std::nullopt, 0,
         "101 rows are too many to copy, 50,001 would be fetched again. Export instead."},
        {"no fetch",
         {3, 5},
         false,
         std::nullopt,
         0,
         "500 of these rows are no longer loaded. Scroll to them or export."},
        {"no fetch, the one-row page",
         {50000},
         false,
         std::nullopt,
         0,
         "1 of these rows is no longer loaded. Scroll to it or export."},
        {"failing fetch",
         {3, 600},
         true,
         APIError("db_unavailable", "the database is gone"),
         2,
         "Copy failed. The database is gone."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 100 pages of 500, one page of a single row, 20 more pages; all but
        // the pages near row 59000 dropped.
        GridData grid = pagedGrid(100);
        grid.appendPage(numberedRows(50000, 1), {}, 50000);
        for (std::int64_t p = 0; p < 20; ++p) grid.appendPage(numberedRows(50001 + p * 500, 500), {}, 50001 + p * 500);
        ASSERT_TRUE(grid.evictFarPages(59000, 59000, {}));
        const GridData before = grid;
        GridDataTestFetch fetch{{}, c.failure};
        tolvan::ui::testing::RecordingSystemActions system;
        QString note;
        const std::vector<std::int64_t> rows = c.rows;
        auto task = grid.copyRows(
            rows, c.withFetch ? fetch.make() : GridData::PageFetch(),
            [rows](const GridData& g) { return g.tsvText(rows, false); }, system,
            [&note](const QString& text) { note = text; });
        ManualClock::drain();
        EXPECT_EQ(fetch.asked.size(), c.fetches);
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(grid, before);  // the card's grid keeps its pages
        if (c.note.isEmpty()) {
            ASSERT_EQ(system.copied.size(), 1u);
            QStringList want;
            for (auto r : rows) want << QString::number(r);
            EXPECT_EQ(system.copied.front(), want.join('\n'));
        } else {
            EXPECT_TRUE(system.copied.empty());
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
