/*
 * Checks the in-memory rows of a grid, stored as pages of which far ones can be dropped and
 * fetched again. Appending, dropping, filling and writing rows work on the same chunk list, set of
 * clipped cells and version stamp, and the tests follow these together. A dropped page keeps its
 * chunk and its start, so row numbers hold while its rows are away. The version stays put when a
 * drop or a fill does nothing, and the identity stays with the grid through appends and writes.
 * The last test lists which type names count as numeric.
 */
#include "TolvanUI/models/grid/GridData.h"

#include <functional>

#include <gtest/gtest.h>

#include "tests/TolvanUI/models/grid/GridRowsFixture.h"

namespace tolvan::ui {
namespace {

using namespace tolvan::ui::testing;

TEST(GridData, NewAndAppendedDataKeepIdentityAndStampVersions) {
    GridData empty(gridDataTestColumns({{"a", "text"}}), {}, {});
    EXPECT_TRUE(empty.rows.chunks.empty());
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_TRUE(empty.clipped.empty());
    EXPECT_EQ(empty.rowOffset, 0);
    EXPECT_GT(empty.identity, empty.version);

    const auto identity = empty.identity;
    auto version = empty.version;
    // An empty page adds no chunk, yet it still raises the version.
    empty.appendPage({}, {}, 0);
    EXPECT_TRUE(empty.rows.chunks.empty());
    EXPECT_GT(empty.version, version);
    version = empty.version;

    empty.appendPage(numberedRows(0, 3), {CellRef{1, 0, 9000}}, 0);
    // The clipped cell is given relative to the appended page: its row 0, in a page starting at 3,
    // is stored as row 3.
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
        // The address of page 0's storage in held, noted before the change. Finding it again after
        // takeFrom shows that the page was left in place, which equality alone could not tell.
        const Row* pageZero = held.rows.chunks[0].rows->data();
        c.change(source);
        held.takeFrom(source);
        EXPECT_EQ(held, source);
        // Where page zero was dropped it has no rows to dereference, so the address is looked at
        // only for the cases that keep it.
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
        // With 26 pages of 500, row 10000 opens page 20, counted from 0. The first page left
        // starts at 7500, five pages before it, and 12500 is the last page there is.
        GridData grid = pagedGrid(c.dropped ? 26 : 6);
        // Row 100 lies in page 0 and row 10010 in the window. A clipped mark goes with its page,
        // so the first one survives only if nothing is dropped or row 250 holds the page.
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
        // Only the exact start of a dropped page is accepted: 3 lies inside dropped page 0, 9500
        // is loaded, and 20 pages end at row 9999.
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
            // Ten rows are padded and 900 cut to the page's 500, so the rows after it keep their
            // numbers.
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
    // Row 3 is on the dropped page, so its update is passed over and the page stays unloaded; the
    // empty Row for 5002 is stored as it is.
    written.updated = {{5001, Row{"changed"}}, {3, Row{"gone"}}, {5002, Row{}}};
    written.inserted = {Row{"n1"}, Row{"n2"}};
    const auto identity = grid.identity;
    const auto version = grid.version;
    // 12 pages make 6000 rows, so the two inserted rows become 6000 and 6001; the result is the
    // index of the first.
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

// The whole spelling has to match: a lower-case name, then optionally digits in closed brackets,
// then words such as unsigned after a single space. bigint(20) unsigned passes, while int(11 lacks
// its closing bracket and interval merely begins with int.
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

}  // namespace
}  // namespace tolvan::ui
