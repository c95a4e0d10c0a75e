/*
 * Checks the texts a grid selection is copied as (tab-separated, Markdown, JSON, SQL value lists
 * and cell conditions) and the copy that first fetches rows the grid has dropped. The text
 * functions take a grid and row or column indexes and are compared with literal strings. The copy
 * is run with a counting page fetch, a recording clipboard and a note callback, so each case shows
 * either a copied text or a note. Its limit is checked before the first fetch and counts the rows
 * of whole dropped pages.
 */
#include "TolvanUI/models/grid/GridCopy.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "tests/TolvanUI/models/grid/GridRowsFixture.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui {
namespace {

using namespace tolvan::ui::testing;

// Holds the characters the formats treat differently: a tab, a newline, a quote, a pipe and NULLs.
// The text x|y sits in a numeric column, so the type alone cannot decide the quoting.
GridData textGrid() {
    return GridData(
        gridDataTestColumns({{"id", "int8"}, {"name", "text"}, {"ids", "int4[]"}, {"price", "numeric(10,2)"}}),
        {Row{"1", "a\tb\nc", "{1}", "2.50"}, Row{"2", std::nullopt, std::nullopt, "x|y"},
         Row{"3", "O'Brien", "{}", std::nullopt}},
        {});
}

TEST(GridCopy, RowTexts) {
    const GridData grid = textGrid();
    const GridData backslashes(gridDataTestColumns({{"path", "text"}}), {Row{"C:\\"}, Row{"it's"}}, {});
    const struct Case {
        const char* name;
        // Rows come out in the order asked for, and the value list keeps repeats: {0, 1, 2, 0}
        // gives (1, 2, 3, 1). Tab-separated text turns tabs and newlines in a value into spaces,
        // Markdown replaces the newline but keeps the tab, and the SQL list keeps both.
        QString got;
        QString want;
    } cases[] = {
        {"tsv with header", GridCopy::tsvText(grid, {1, 0}, true),
         "id\tname\tids\tprice\n2\tNULL\tNULL\tx|y\n1\ta b c\t{1}\t2.50"},
        {"tsv without header, out of range left out", GridCopy::tsvText(grid, {7, 2, -1}, false),
         "3\tO'Brien\t{}\tNULL"},
        {"markdown", GridCopy::markdownTable(grid, {0, 1}),
         "| id | name | ids | price |\n| ---: | --- | --- | ---: |\n| 1 | a\tb c | {1} | 2.50 |\n| 2 | NULL | NULL | "
         "x\\|y |"},
        {"json", GridCopy::jsonText(grid, {1}),
         "[\n  {\n    \"id\" : \"2\",\n    \"ids\" : null,\n    \"name\" : null,\n    \"price\" : \"x|y\"\n  }\n]"},
        {"value list numeric", GridCopy::sqlValueList(grid, {0, 1, 2, 0}, 0), "(1, 2, 3, 1)"},
        {"value list text, NULL left out", GridCopy::sqlValueList(grid, {0, 1, 2}, 1), "('a\tb\nc', 'O''Brien')"},
        {"value list nothing", GridCopy::sqlValueList(grid, {1}, 1), "()"},
        {"value list numeric column with a non-number stays quoted", GridCopy::sqlValueList(grid, {0, 1}, 3),
         "(2.50, 'x|y')"},
        {"value list for mysql doubles backslashes", GridCopy::sqlValueList(backslashes, {0, 1}, 0, SQLDialect::mysql),
         "('C:\\\\', 'it''s')"},
        {"value list for postgres keeps them", GridCopy::sqlValueList(backslashes, {0, 1}, 0), "('C:\\', 'it''s')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(GridCopy, JsonEscapesSlashesAndLetsTheLaterColumnWin) {
    GridData grid(gridDataTestColumns({{"a", "text"}, {"a", "text"}}), {Row{"x", "p/q\"r"}}, {});
    // Both columns are keyed a, so the x of the first is overwritten by the second value.
    EXPECT_EQ(GridCopy::jsonText(grid, {0}), QString("[\n  {\n    \"a\" : \"p\\/q\\\"r\"\n  }\n]"));
}

TEST(GridCopy, CellConditions) {
    GridData grid(gridDataTestColumns({{"id", "numeric"}, {"Order", "text"}, {"cost", "money"}, {"n", "int4"}}), {},
                  {});
    const struct Case {
        const char* name;
        std::int64_t column;
        // A numeric column type is not enough for a bare value; the text must be a plain number
        // too. 12.5 stays bare, while inf and 1; drop table t are quoted even for int4.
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
        EXPECT_EQ(GridCopy::cellCondition(grid, c.column, c.value, c.dialect), c.want);
    }
}

// A page fetch that answers from a table of rows, counting what it was asked.
struct GridCopyTestFetch {
    std::vector<GridRows::Range> asked;
    std::optional<APIError> failAt;  // fails the second fetch when set
    GridData::PageFetch make() {
        // The closure captures this, so the fixture object has to outlive the copy that calls it.
        return [this](GridRows::Range r) -> QCoro::Task<std::expected<GridPage, APIError>> {
            asked.push_back(r);
            // The range is recorded before this test, so the failed call is counted too and the
            // failing case expects 2.
            if (failAt && asked.size() == 2) co_return std::unexpected(*failAt);
            co_return GridPage{numberedRows(r.start, r.end - r.start), {CellRef{r.start, 0, 9999}}};
        };
    }
};

std::vector<std::int64_t> everyPageStart(std::int64_t pages) {
    std::vector<std::int64_t> rows;
    // One row from each page is enough to make the whole page count as missing: 100 starts stand
    // for 100 * 500 = 50000 rows.
    for (std::int64_t p = 0; p < pages; ++p) rows.push_back(p * 500);
    return rows;
}

TEST(GridCopy, CopiesFetchDroppedPagesUpToTheCap) {
    // Fixes the digit grouping in the notes, such as 50,001. The default locale is process-wide
    // and stays set after this test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::vector<std::int64_t> overCap = everyPageStart(100);
    // Row 50000 is a page of its own, which lifts the total to 50001 with only 101 rows selected.
    overCap.push_back(50000);
    const struct Case {
        const char* name;
        std::vector<std::int64_t> rows;
        bool withFetch;
        std::optional<APIError> failure;
        // Fetches go by page: rows 3 and 600 need two, while 3 and 5 share page 0 and count as 500
        // rows in the note.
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
        GridCopyTestFetch fetch{{}, c.failure};
        tolvan::ui::testing::RecordingSystemActions system;
        QString note;
        const std::vector<std::int64_t> rows = c.rows;
        // The text is made from g, the grid handed to the callback, because grid itself does not
        // regain the dropped pages.
        auto task = GridCopy::copyRows(
            grid, rows, c.withFetch ? fetch.make() : GridData::PageFetch(),
            [rows](const GridData& g) { return GridCopy::tsvText(g, rows, false); }, system,
            [&note](const QString& text) { note = text; });
        ManualClock::drain();
        EXPECT_EQ(fetch.asked.size(), c.fetches);
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(grid, before);  // the card's grid keeps its pages
        if (c.note.isEmpty()) {
            ASSERT_EQ(system.copied.size(), 1u);
            QStringList want;
            // Each row's text is its own index, so the expected text is the selected indexes
            // joined by newlines.
            for (auto r : rows) want << QString::number(r);
            EXPECT_EQ(system.copied.front(), want.join('\n'));
        } else {
            EXPECT_TRUE(system.copied.empty());
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
