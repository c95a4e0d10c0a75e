/*
 * Drives a whole table card through the fixture: a test scripts the client's answers, starts
 * loads, counts or edits, drains pending work and then reads both the requests sent and the state
 * of the model. Scripted answers are used up in the order they were added, so that order has to
 * match the order of the requests. Replies that must arrive late are either deferred until release
 * or given a latency that passes only when the manual clock advances. Much of what is checked
 * concerns overlap: a newer load, count or filter set makes the replies to older ones irrelevant.
 */
#include "TolvanUI/models/table/TableCardModel.h"

#include <functional>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/write/WriteResult.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/table/TableCardActions.h"
#include "tests/TolvanUI/models/table/TableCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// The reply has a next position, and that alone makes the card send a count after the page. The
// filters given at construction must appear in both requests.
TEST(TableCardModel, TheFirstLoadAsksForFiveHundredRowsFromTheFirstRow) {
    TableCard card(DBAccess::ReadOnly, {Filter::equals("status", "new")});
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.load(BrowsePosition::first());

    const auto sent = card.requests("browse");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].schema, "public");
    EXPECT_EQ(sent[0].table, "orders");
    EXPECT_EQ(sent[0].sort, std::nullopt);
    EXPECT_EQ(sent[0].filters, std::vector<Filter>{Filter::equals("status", "new")});
    EXPECT_EQ(sent[0].page, BrowsePosition::first());
    EXPECT_EQ(sent[0].limit, 500);
    EXPECT_EQ(card.model->grid().rowCount(), 500);
    EXPECT_FALSE(card.model->loads().loading());
    EXPECT_EQ(card.model->loads().next(), BrowsePosition::at(500));
    // The map goes from the first row number of a loaded page to the position that loaded it. Row
    // 500 is not in it yet, since that page is only known as the next one.
    EXPECT_EQ(card.model->loads().positions(), (std::map<std::int64_t, BrowsePosition>{{0, BrowsePosition::first()}}));
    // More rows follow, so they are counted, without sort, from the first row.
    const auto counted = card.requests("count");
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].sort, std::nullopt);
    EXPECT_EQ(counted[0].filters, sent[0].filters);
    EXPECT_EQ(counted[0].page, BrowsePosition::first());
}

TEST(TableCardModel, HeaderClicksCycleTheSortAndEachLoadsTheFirstPageAgain) {
    TableCard card;
    card.load(BrowsePosition::first());
    const struct Case {
        const char* column;
        std::optional<SortKey> expected;
    } cases[] = {
        {"status", SortKey{"status", false}}, {"status", SortKey{"status", true}}, {"status", std::nullopt},
        {"status", SortKey{"status", false}}, {"id", SortKey{"id", false}},  // another column starts ascending
    };
    // Starts at 1 for the load above. Each step then expects exactly one request more, so a click
    // that loads twice or not at all fails at its own step.
    std::size_t loads = card.requests("browse").size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        card.model->loads().sort(c.column);
        card.drain();
        EXPECT_EQ(card.model->sort(), c.expected);
        const auto sent = card.requests("browse");
        ASSERT_EQ(sent.size(), ++loads);
        EXPECT_EQ(sent.back().sort, c.expected);
        EXPECT_EQ(sent.back().page, BrowsePosition::first());
    }
    // Setting the sort it already has still reloads.
    card.model->loads().setSort(SortKey{"id", false});
    card.drain();
    EXPECT_EQ(card.requests("browse").size(), ++loads);
}

TEST(TableCardModel, NewFiltersLoadAndCountWithTheSortKeptAndPagesComeBackTheSameWay) {
    TableCard card;
    card.model->setInitialSort(SortKey{"status", true});
    // One standing answer serves both counts in this test, the one before the filters change and
    // the one after.
    card.client->answerAlways("count", RowCount{2000, true, 1});
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.load(BrowsePosition::first());
    const std::vector<Filter> filters{Filter::equals("status", "paid"), Filter{"id", Filter::Op::Gt, {"10"}}};
    card.model->setFilters(filters);
    card.drain();
    EXPECT_EQ(card.client->callCount("browse"), 1u);  // the setter only stores them
    EXPECT_EQ(card.model->title(), QStringLiteral("orders · status = paid, id > 10"));

    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.client->answer("browse", ordersPage(500, 500, BrowsePosition::at(1000)));
    // This third answer is for the fetchPage call below, not for paging on; it repeats rows 500 to
    // 999.
    card.client->answer("browse", ordersPage(500, 500, std::nullopt));
    card.load(BrowsePosition::first());
    card.model->loads().loadMore();
    card.drain();
    std::optional<std::expected<GridPage, APIError>> fetched;
    // The model, the result and the range are parameters because a coroutine keeps those in its
    // own frame, whereas captures would stay in the lambda object. The result is assigned only at
    // the end, so an empty optional means the fetch has not finished.
    auto fetch = [](TableCardModel& m, std::optional<std::expected<GridPage, APIError>>& out,
                    GridRows::Range range) -> QCoro::Task<> { out = co_await m.fetchPage(range); };
    auto again = fetch(*card.model, fetched, {500, 1000});
    card.drain();
    ASSERT_TRUE(fetched && fetched->has_value());

    const struct Case {
        const char* name;
        BrowsePosition page;
    } cases[] = {{"the first page", BrowsePosition::first()},
                 {"the next page", BrowsePosition::at(500)},
                 {"the dropped page again", BrowsePosition::at(500)}};
    const auto sent = card.requests("browse");
    // One request went out before the filters changed and three after. The loop therefore reads
    // from index 1 on.
    ASSERT_EQ(sent.size(), 4u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(sent[i + 1].page, cases[i].page);
        EXPECT_EQ(sent[i + 1].sort, (SortKey{"status", true}));
        EXPECT_EQ(sent[i + 1].filters, filters);
        EXPECT_EQ(sent[i + 1].limit, 500);
    }
    // Counted once more, for the new filters only, and never sorted.
    const auto counted = card.requests("count");
    // Four page requests but two counts: neither paging on nor fetching a page again may start
    // another one.
    ASSERT_EQ(counted.size(), 2u);
    EXPECT_EQ(counted[1].filters, filters);
    EXPECT_EQ(counted[1].sort, std::nullopt);
    EXPECT_EQ(card.model->loads().countedFilters(), filters);
}

TEST(TableCardModel, PagingOnAppendsAndNeverRunsTwoContinuingLoads) {
    TableCard card;
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.client->answer("count", RowCount{1200, true, 3});
    card.load(BrowsePosition::first());
    const auto identity = card.model->grid().identity;

    // Holds back the reply to the second page so that the repeated loadMore below really meets a
    // running load.
    card.client->deferNext("browse");
    card.client->answer("browse", ordersPage(500, 500, BrowsePosition::at(1000)));
    card.model->loads().loadMore();
    card.model->loads().loadMore();  // dropped while the first one runs
    card.drain();
    EXPECT_EQ(card.requests("browse").size(), 2u);
    EXPECT_TRUE(card.model->loads().loading());
    card.client->release("browse");
    card.drain();

    EXPECT_EQ(card.requests("browse").back().page, BrowsePosition::at(500));
    EXPECT_EQ(card.model->grid().rowCount(), 1000);
    EXPECT_EQ(card.model->grid().identity, identity);  // the same grid, grown
    // The new page is filed under 500, its first row number, next to the entry for row 0.
    EXPECT_EQ(card.model->loads().positions().at(500), BrowsePosition::at(500));
    EXPECT_EQ(card.model->loads().next(), BrowsePosition::at(1000));
    // The rows were counted once, not again per page.
    EXPECT_EQ(card.client->callCount("count"), 1u);
    // 1,000 is what the two pages hold and 1,200 the counted total. The 7 ms is the fixture's
    // default page duration; the 3 in the count's reply does not show up.
    EXPECT_EQ(card.model->loads().footerText(), QStringLiteral("1,000 of 1,200 rows · 7 ms"));
}

TEST(TableCardModel, OnlyTheNewestFreshLoadReachesTheGrid) {
    const struct Case {
        const char* name;
        bool newerAnswersFirst;
    } cases[] = {{"answers in order", false}, {"the newer answers first", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableCard card;
        // The older load is scripted with three rows and the newer with two, so the row count
        // alone tells which reply reached the grid.
        card.client->answer("browse", ordersPage(0, 3, std::nullopt));
        card.client->answer("browse", ordersPage(100, 2, std::nullopt));
        card.client->setLatency("browse", std::chrono::milliseconds(c.newerAnswersFirst ? 100 : 10));
        auto older = card.model->loads().load(BrowsePosition::first());
        // The latency changes between the two calls so that each load gets its own: 100 and 10 ms
        // when the newer one is to answer first, otherwise 10 and 100.
        card.client->setLatency("browse", std::chrono::milliseconds(c.newerAnswersFirst ? 10 : 100));
        auto newer = card.model->loads().load(BrowsePosition::last());
        card.drain();

        // After 10 ms exactly one of the two replies is due, the newer or the older one depending
        // on the case.
        card.clock.advance(std::chrono::milliseconds(10));
        card.drain();
        if (c.newerAnswersFirst) {
            EXPECT_FALSE(card.model->loads().loading());
            EXPECT_EQ(card.model->grid().rowCount(), 2);
        } else {
            // The older answer is dropped and the newer load still runs.
            EXPECT_TRUE(card.model->loads().loading());
            EXPECT_EQ(card.model->grid().rowCount(), 0);
        }
        // The clock now stands at 110 ms, past both latencies. In the second case this is when the
        // older reply arrives, and it must not replace the two rows.
        card.clock.advance(std::chrono::milliseconds(100));
        card.drain();
        EXPECT_FALSE(card.model->loads().loading());
        EXPECT_EQ(card.model->grid().rowCount(), 2);
        // A page loaded from the end is still filed under row 0, because the keys number the rows
        // of the grid, not those of the table.
        EXPECT_EQ(card.model->loads().positions().at(0), BrowsePosition::last());
    }
}

TEST(TableCardModel, TheLastPageIsNumberedFromTheExactCount) {
    // With 3503 rows counted exactly and 500 on the last page, 3503 - 500 = 3003 rows come before
    // it. An estimate could give wrong row numbers, so the offset stays 0.
    const struct Case {
        const char* name;
        RowCount count;
        std::int64_t offset;
    } cases[] = {
        {"exact count", RowCount{3503, true, 1}, 3003},
        {"an estimate numbers nothing", RowCount{3500, false, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableCard card;
        card.client->answerAlways("count", c.count);
        card.client->answer("browse", ordersPage(3003, 500, std::nullopt));
        card.load(BrowsePosition::last());
        EXPECT_EQ(card.model->grid().rowCount(), 500);
        EXPECT_EQ(card.model->grid().rowOffset, c.offset);
        // The first page after it starts at row 1 again.
        card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
        card.load(BrowsePosition::first());
        EXPECT_EQ(card.model->grid().rowOffset, 0);
    }
}

TEST(TableCardModel, AFailedLoadKeepsTheRowsAndTheNextOneClearsTheError) {
    TableCard card;
    card.client->answer("browse", ordersPage(0, 4, std::nullopt));
    card.load(BrowsePosition::first());
    card.client->fail("browse", APIError("db_unavailable", "The database does not answer."));
    card.load(BrowsePosition::last());
    // Asserted because the next line reads through the optional.
    ASSERT_TRUE(card.model->loads().error().has_value());
    EXPECT_EQ(card.model->loads().error()->message, "The database does not answer.");
    // The four rows of the first load survive the failure; only a load that succeeds may replace
    // them, as the two rows further down do.
    EXPECT_EQ(card.model->grid().rowCount(), 4);
    EXPECT_FALSE(card.model->loads().loading());
    card.client->answer("browse", ordersPage(0, 2, std::nullopt));
    card.load(BrowsePosition::first());
    EXPECT_FALSE(card.model->loads().error().has_value());
    EXPECT_EQ(card.model->grid().rowCount(), 2);
}

TEST(TableCardModel, ACountThatAnswersAfterTheFiltersChangedChangesNothing) {
    TableCard card;
    // Keeps the count unanswered while the filters change, so its reply of 9000 belongs to filters
    // the card no longer has.
    card.client->deferNext("count");
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.client->answer("count", RowCount{9000, true, 5});
    card.load(BrowsePosition::first());
    EXPECT_TRUE(card.model->loads().counting());
    card.model->setFilters({Filter::equals("status", "paid")});
    card.client->release("count");
    card.drain();
    EXPECT_EQ(card.model->loads().total(), std::nullopt);
    // The outdated reply is ignored as a whole: it sets no total and does not end the counting
    // state either.
    EXPECT_TRUE(card.model->loads().counting());
}

TEST(TableCardModel, OnlyTheNewestCountIsShownAndAtMostFourRunAtOnce) {
    TableCard card;
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.client->deferNext("count", 6);
    // The answers are 1000 to 1004 in call order, so the total shown at the end reveals which
    // count supplied it.
    for (int i = 0; i < 5; ++i) card.client->answer("count", RowCount{1000 + i, true, 1});
    card.load(BrowsePosition::first());                                       // count 1
    // The task object goes away at the end of each pass, yet the count it started has to carry on.
    for (int i = 0; i < 4; ++i) auto counting = card.model->loads().count();  // counts 2 to 5
    card.drain();
    // The fifth waits for a slot.
    EXPECT_EQ(card.client->callCount("count"), 4u);
    EXPECT_TRUE(card.model->loads().counting());

    // The oldest answers: it is stale, so it neither shows nor ends `counting`,
    // and its slot goes to the newest count.
    card.client->release("count");
    card.drain();
    EXPECT_EQ(card.model->loads().total(), std::nullopt);
    EXPECT_TRUE(card.model->loads().counting());
    // The released slot lets the fifth request go out, while the total stays empty because count 1
    // is no longer the newest.
    EXPECT_EQ(card.client->callCount("count"), 5u);

    // Answers counts 2 to 4, which are outdated as well. Only the release after these checks
    // reaches count 5.
    for (int i = 0; i < 3; ++i) card.client->release("count");
    card.drain();
    EXPECT_EQ(card.model->loads().total(), std::nullopt);
    EXPECT_TRUE(card.model->loads().counting());
    card.client->release("count");
    card.drain();
    // 1004 is 1000 + 4, the answer scripted for the fifth count.
    EXPECT_EQ(card.model->loads().total(), (RowCount{1004, true, 1}));
    EXPECT_FALSE(card.model->loads().counting());
}

TEST(TableCardModel, AReloadCountsAgainAndDropsTheCountBeforeIt) {
    TableCard card;
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.client->answer("count", RowCount{700, true, 1});
    card.client->answer("count", RowCount{701, true, 1});
    // The first count is due at 100 ms and the one from the reload at 10 ms, so the replies arrive
    // in reverse order.
    card.client->setLatency("count", std::chrono::milliseconds(100));
    card.load(BrowsePosition::first());
    card.client->setLatency("count", std::chrono::milliseconds(10));
    auto reloading = card.model->loads().reload();
    card.drain();
    EXPECT_EQ(card.client->callCount("count"), 2u);
    card.clock.advance(std::chrono::milliseconds(10));
    card.drain();
    EXPECT_EQ(card.model->loads().total(), (RowCount{701, true, 1}));
    // Lets the first count answer with 700 at last; the total has to stay at 701.
    card.clock.advance(std::chrono::milliseconds(100));
    card.drain();
    EXPECT_EQ(card.model->loads().total(), (RowCount{701, true, 1}));
    EXPECT_FALSE(card.model->loads().counting());
}

TEST(TableCardModel, TheFooterSaysWhatIsLoadedAndCounted) {
    // With no further page the loaded rows are the total, and the footer adds "end" unless there
    // are none. With more rows it depends on the count: "~" marks an estimate, and a failed count
    // falls back to the loaded rows without reporting an error.
    const struct Case {
        const char* name;
        std::int64_t rows;
        bool more;
        std::function<void(tolvan::testing::FakeScript&)> count;  // none: the count stays unanswered
        const char* footer;
    } cases[] = {
        {"the whole table in one page", 120, false, {}, "120 rows · 7 ms · end"},
        {"one row", 1, false, {}, "1 row · 7 ms · end"},
        {"an empty table", 0, false, {}, "0 rows · 7 ms"},
        {"still counting", 500, true, nullptr, "500 rows loaded · counting… · 7 ms"},
        {"an estimate", 500, true,
         [](tolvan::testing::FakeScript& c) {
             c.answer("count", RowCount{1204331, false, 0});
         },
         "500 of ~1,204,331 rows · 7 ms"},
        {"an exact count", 500, true,
         [](tolvan::testing::FakeScript& c) {
             c.answer("count", RowCount{1204, true, 2});
         },
         "500 of 1,204 rows · 7 ms"},
        {"a failed count", 500, true, [](tolvan::testing::FakeScript& c) { c.fail("count", FakeFailure::Busy); },
         "500 rows loaded · 7 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableCard card;
        const auto next = c.more ? std::optional(BrowsePosition::at(500)) : std::nullopt;
        card.client->answer("browse", ordersPage(0, c.rows, next));
        // Both {} and nullptr make an empty function. The count is then deferred, which matters
        // only if one is sent; the single-page cases send none, as the last check confirms.
        if (c.count) c.count(*card.client);
        else card.client->deferNext("count");
        card.load(BrowsePosition::first());
        EXPECT_EQ(card.model->loads().footerText(), QString::fromUtf8(c.footer));
        EXPECT_EQ(card.client->callCount("count"), c.more ? 1u : 0u);
    }
}

TEST(TableCardModel, DroppedPagesComeBackFromWhereTheyWereLoaded) {
    TableCard card;
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    // The page after this one continues from a key value instead of a row number. Fetching this
    // page again must still use at(500), the position it was loaded from itself.
    card.client->answer("browse", ordersPage(500, 500, BrowsePosition::after({"999"})));
    card.load(BrowsePosition::first());
    card.model->loads().loadMore();
    card.drain();
    // Forgets the two loads above so that the checks below see only what fetchPage sends.
    card.client->clearCalls();

    BrowsePage again = ordersPage(500, 500, std::nullopt);
    // Row 3 is counted within the page. Since the page starts at row 500, the fetched result has
    // to report 500 + 3 = 503.
    again.clipped = {CellRef{3, 1, 9000}};
    card.client->answer("browse", again);
    std::optional<std::expected<GridPage, APIError>> fetched;
    auto fetch = [](TableCardModel& m, std::optional<std::expected<GridPage, APIError>>& out,
                    GridRows::Range range) -> QCoro::Task<> { out = co_await m.fetchPage(range); };
    auto second = fetch(*card.model, fetched, {500, 1000});
    card.drain();
    ASSERT_TRUE(fetched && fetched->has_value());
    EXPECT_EQ((*fetched)->rows.size(), 500u);
    EXPECT_EQ((*fetched)->clipped, std::vector<CellRef>{(CellRef{503, 1, 9000})});  // absolute rows
    const auto sent = card.requests("browse");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].page, BrowsePosition::at(500));
    EXPECT_EQ(sent[0].limit, 500);

    // A range that starts at no remembered page is refused without a request.
    fetched.reset();
    // Row 250 is loaded, but no page starts there: the remembered starts are 0 and 500.
    auto unknown = fetch(*card.model, fetched, {250, 300});
    card.drain();
    ASSERT_TRUE(fetched && !fetched->has_value());
    EXPECT_EQ(fetched->error().code, "not_found");
    EXPECT_EQ(fetched->error().message, "The page is not known. Reload the table.");
    EXPECT_EQ(card.requests("browse").size(), 1u);
}

TEST(TableCardModel, APageOfSavedNewRowsComesBackFromTheEditorWithoutARequest) {
    // Replaces the fixture's read-only default, since this test stages and saves a row.
    TableCard card(DBAccess::Direct);
    card.client->answer("browse", ordersPage(0, 3, std::nullopt));
    card.load(BrowsePosition::first());
    const auto index = card.model->editor().addRow();
    ASSERT_TRUE(index);
    card.model->editor().setNewCell(*index, 0, CellEdit::value("9"));
    // Only the first cell was typed in. The "new" in the status column comes from this reply, so
    // the fetched row below must hold the saved values, not the staged ones.
    card.client->answer("writeRows", WriteResult{{{{std::string("9"), std::string("new")}}}, 2, std::nullopt});
    auto saving = card.model->saveStagedEdits();
    card.drain();
    ASSERT_EQ(card.model->grid().rowCount(), 4);
    card.client->clearCalls();

    std::optional<std::expected<GridPage, APIError>> fetched;
    auto fetch = [](TableCardModel& m, std::optional<std::expected<GridPage, APIError>>& out,
                    GridRows::Range range) -> QCoro::Task<> { out = co_await m.fetchPage(range); };
    // Row 3 follows the three loaded rows and came from the save, so no page request could be
    // repeated for it. The range covers just that row.
    auto page = fetch(*card.model, fetched, {3, 4});
    card.drain();
    ASSERT_TRUE(fetched && fetched->has_value());
    EXPECT_EQ((*fetched)->rows, (std::vector<GridData::Row>{{std::string("9"), std::string("new")}}));
    EXPECT_TRUE((*fetched)->clipped.empty());
    EXPECT_EQ(card.client->callCount("browse"), 0u);
}

TEST(TableCardModel, TheGridFetchesAPageItDroppedWhenItComesBackIntoView) {
    TableCard card;
    card.client->answer("count", RowCount{10000, true, 1});
    card.client->answer("browse", ordersPage(0, 500, BrowsePosition::at(500)));
    card.load(BrowsePosition::first());
    // Six more pages, starting at rows 500 to 3000, bring the grid to 7 x 500 = 3500 rows.
    for (std::int64_t start = 500; start < 3500; start += 500) {
        card.client->answer("browse", ordersPage(start, 500, BrowsePosition::at(start + 500)));
        card.model->loads().loadMore();
        card.drain();
    }
    ASSERT_EQ(card.model->grid().rowCount(), 3500);
    card.model->visibleChanged(3400, 3450);
    card.drain();
    EXPECT_EQ(card.model->grid().row(0), nullptr);  // more than 2500 rows away: dropped
    card.client->clearCalls();

    // Row 0 was dropped, so showing the top again has to trigger exactly one request, which this
    // answer serves.
    card.client->answer("browse", ordersPage(0, 500, std::nullopt));
    card.model->visibleChanged(0, 40);
    card.drain();
    const auto sent = card.requests("browse");
    ASSERT_EQ(sent.size(), 1u);
    // The remembered position is sent unchanged: first(), not at(0).
    EXPECT_EQ(sent[0].page, BrowsePosition::first());
    EXPECT_EQ(sent[0].limit, 500);
    ASSERT_NE(card.model->grid().row(0), nullptr);
    // The fixture uses the row number as id, so "0" shows that the page went back to its old
    // place.
    EXPECT_EQ((*card.model->grid().row(0))[0], "0");
}

TEST(TableCardModel, TitleFilterTextsAndBody) {
    // These texts are for reading, not for parsing: values are unquoted, a list shows only how
    // many values it has, and a filter without a value leaves "id = " instead of failing.
    const struct Case {
        Filter filter;
        const char* text;
    } cases[] = {
        {Filter::equals("status", "4"), "status = 4"},
        {Filter{"name", Filter::Op::IsNull, {}}, "name is null"},
        {Filter{"name", Filter::Op::IsNotNull, {}}, "name is not null"},
        {Filter{"status", Filter::Op::In, {"1", "2", "3"}}, "status in (3)"},
        {Filter{"price", Filter::Op::Gt, {"10"}}, "price > 10"},
        {Filter{"price", Filter::Op::Ge, {"10"}}, "price >= 10"},
        {Filter{"price", Filter::Op::Lt, {"10"}}, "price < 10"},
        {Filter{"price", Filter::Op::Le, {"10"}}, "price <= 10"},
        {Filter{"price", Filter::Op::Ne, {"10"}}, "price <> 10"},
        {Filter{"name", Filter::Op::Ilike, {"a%"}}, "name ilike a%"},
        {Filter{"id", Filter::Op::Eq, {}}, "id = "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TableCardActions::filterText(c.filter), QString::fromUtf8(c.text));
    }
    TableCard card(DBAccess::ReadOnly, {Filter::equals("status", "4"), Filter{"price", Filter::Op::Gt, {"10"}}});
    EXPECT_EQ(card.model->title(), QStringLiteral("orders · status = 4, price > 10"));
    card.model->setInitialSort(SortKey{"id", true});
    EXPECT_EQ(card.model->detail(), (CardDetail{CardDetail::Kind::Connection, "pg"}));
    const CardBody body = card.model->body();
    ASSERT_NE(body.as<CardBody::Table>(), nullptr);
    EXPECT_EQ(*body.as<CardBody::Table>(),
              (CardBody::Table{"pg", "public", "orders", card.model->filters(), SortKey{"id", true}}));
    // Applying the body the card already has reports false and, as the check below shows, loads
    // nothing.
    EXPECT_FALSE(card.model->apply(body));
    // Setting the initial sort loads nothing.
    EXPECT_EQ(card.client->callCount("browse"), 0u);
}

TEST(TableCardModel, ANoteLastsFiveSecondsUnlessANewerOneReplacedIt) {
    TableCard card;
    card.model->copyNote().show(QStringLiteral("Copied 2 rows"));
    card.clock.advance(std::chrono::milliseconds(3000));
    card.drain();
    card.model->copyNote().show(QStringLiteral("Copied 3 rows"));
    // The clock reaches 5000 ms, when the first note would end. The second was shown at 3000 ms
    // and so lasts until 8000 ms.
    card.clock.advance(std::chrono::milliseconds(2000));
    card.drain();
    // The first note's time is up, but it does not clear the newer note.
    EXPECT_EQ(card.model->copyNote().text(), QStringLiteral("Copied 3 rows"));
    card.clock.advance(std::chrono::milliseconds(3000));
    card.drain();
    EXPECT_EQ(card.model->copyNote().text(), std::nullopt);
}

TEST(TableCardModel, SavedRowsGoInPlaceWithANoteAndRowsKeptAsTypedReload) {
    const struct Case {
        std::int64_t changes;
        std::int64_t asTyped;
        const char* note;
        bool reloads;
    } cases[] = {
        {1, 0, "Saved 1 change", false},
        {3, 0, "Saved 3 changes", false},
        {2, 1, "Saved 2 changes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TableCard card;
        card.client->answer("browse", ordersPage(0, 3, std::nullopt));
        card.load(BrowsePosition::first());
        GridWritten written;
        written.updated = {{1, {std::string("1"), std::string("paid")}}};
        written.inserted = {{std::string("9"), std::string("new")}};
        // The note takes its number from here and not from the rows: the first case writes one
        // updated and one inserted row but says "1 change".
        written.changes = c.changes;
        written.asTyped = c.asTyped;
        // The result is 3 whatever the number of changes, which is the index where the inserted
        // row lands after rows 0 to 2.
        EXPECT_EQ(card.model->savedNote(written), 3);
        ASSERT_NE(card.model->grid().row(1), nullptr);
        // Read before the drain, so the rows must be in place as soon as savedNote returns, ahead
        // of any reload.
        EXPECT_EQ((*card.model->grid().row(1))[1], "paid");
        EXPECT_EQ(card.model->grid().rowCount(), 4);
        card.drain();
        EXPECT_EQ(card.model->copyNote().text(), QString::fromUtf8(c.note));
        // The first load accounts for one request. A second appears only if some rows were kept as
        // typed.
        EXPECT_EQ(card.client->callCount("browse"), c.reloads ? 2u : 1u);
    }
}

TEST(TableCardModel, TheCloseWarningCountsTheStagedChanges) {
    TableCard card(DBAccess::Direct);
    card.client->answer("browse", ordersPage(0, 3, std::nullopt));
    card.load(BrowsePosition::first());
    EXPECT_EQ(card.model->closeWarning(), std::nullopt);
    ASSERT_TRUE(card.model->editor().canEdit());
    // The last argument matches what the fixture loaded into that cell, "new", so both edits
    // differ from the original value.
    card.model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new"));
    card.model->editor().setCell(2, 1, CellEdit::null(), std::string("new"));
    ASSERT_TRUE(card.model->closeWarning().has_value());
    EXPECT_EQ(card.model->closeWarning()->text, QStringLiteral("2 changes in the grid, not saved"));
    EXPECT_TRUE(card.model->hasStagedEdits());
    EXPECT_EQ(card.model->stagedChangeCount(), 2);
    EXPECT_EQ(card.model->gridTitle(), QStringLiteral("orders"));
    // The rows with staged edits, 0 and 2, are protected; the untouched row 1 is not.
    EXPECT_EQ(card.model->protectedRows(), (std::set<std::int64_t>{0, 2}));
}

}  // namespace
}  // namespace tolvan::ui::testing
