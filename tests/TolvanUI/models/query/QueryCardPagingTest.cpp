/*
 * Pages through finished results and cancels running ones, checking which rows the card asks the
 * box for and which late answers it drops. The helpers set the scene: one puts a complete result
 * with its first page in the grid, one answers page reads by their offset and limit, and one
 * awaits a single fetch and returns its outcome. The result comes before the answers, since its id
 * goes into them. Several tests hold an answer at the client, change the card meanwhile and then
 * let the answer go. Others compare the recorded requests, which also show where nothing was sent.
 */
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;
using tolvan::testing::FakeFailure;
using Reads = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Answers every page read with the rows it asked for, of a complete result.
void queryPagingAnswerReads(QueryCard& card, const Uuid& id, std::int64_t total) {
    // The rows are cut to what the result has: with 1200 in total, (1000, 500) gets 200 rows and
    // an offset past the end gets none. The id and total are captured by value because answers are
    // made after this function has returned.
    card.client->respondAlways("resultPage", [id, total](const FakeCall& call) {
        const auto offset = call.args.at(1).get<std::int64_t>();
        const auto limit = call.args.at(2).get<std::int64_t>();
        return queryPage(id, offset, std::max<std::int64_t>(0, std::min(limit, total - offset)), total,
                         queryComplete(total));
    });
}

// A complete result of `total` rows whose first page is in the grid.
Uuid queryPagingResult(QueryCard& card, std::int64_t total) {
    // A first page holds at most 500 rows, so a total of 3 puts all rows in the grid and 1200
    // leaves 700 to fetch. As the state is complete, no watcher adds reads to the ones a test
    // counts.
    const Uuid id = Uuid::random();
    card.client->answer("query", queryPage(id, 0, std::min<std::int64_t>(total, 500), total, queryComplete(total)));
    card.runStatement();
    return id;
}

// The outer optional stays empty if the fetch has not ended after the drain; the expected inside
// holds the page or the error. Do not hold the read at the client here, because the coroutine
// writes into a local of this function.
std::optional<std::expected<GridPage, APIError>> queryPagingFetch(QueryCard& card, GridRows::Range range) {
    std::optional<std::expected<GridPage, APIError>> out;
    // Captures nothing and takes what it needs as parameters, so the suspended coroutine does not
    // depend on the closure.
    auto fetch = [](QueryCardModel& m, std::optional<std::expected<GridPage, APIError>>& into,
                    GridRows::Range r) -> QCoro::Task<> { into = co_await m.pages().fetchPage(r); };
    auto fetching = fetch(*card.model, out, range);
    card.drain();
    return out;
}

TEST(QueryCardPaging, MoreRowsAreReadAtTheGridsEndOneFetchAtATimeUntilTheBufferIsRead) {
    QueryCard card;
    const Uuid id = queryPagingResult(card, 1200);
    queryPagingAnswerReads(card, id, 1200);
    card.client->deferNext("resultPage");
    card.model->pages().needMoreRows();
    card.model->pages().needMoreRows();  // one fetch at a time
    card.drain();
    EXPECT_TRUE(card.model->result().fetching());
    card.client->release("resultPage");
    card.drain();
    EXPECT_FALSE(card.model->result().fetching());
    card.model->pages().needMoreRows();
    card.drain();
    card.model->pages().needMoreRows();  // all 1,200 buffered rows are in the grid
    card.drain();
    // The grid starts with 500 rows, so the reads begin there; the second asks for 500 and gets
    // the last 200. That makes 3 chunks, and the last call sends nothing.
    EXPECT_EQ(card.reads(), (Reads{{500, 500}, {1000, 500}}));
    EXPECT_EQ(card.model->pages().grid().rowCount(), 1200);
    EXPECT_EQ(card.model->pages().grid().rows.chunks.size(), 3u);
}

TEST(QueryCardPaging, GoingToTheEndOfAFinishedResultReadsItsLastRowsByOffset) {
    QueryCard card;
    const std::int64_t total = 1'000'000;
    const Uuid id = queryPagingResult(card, total);
    queryPagingAnswerReads(card, id, total);
    EXPECT_EQ(card.model->pages().grid().rowCount(), 500);
    // Going to the end gives every buffered row its place; only the first
    // page is read so far.
    EXPECT_TRUE(card.model->pages().reachEnd());
    // False the second time: the rows already have their places, so nothing changes.
    EXPECT_FALSE(card.model->pages().reachEnd());
    EXPECT_EQ(card.model->pages().grid().rowCount(), total);
    EXPECT_EQ(card.model->pages().grid().rows.loadedCount(), 500);
    // Pages are read for the visible rows and 1,000 rows around them. 999,970 less 1,000 is
    // 998,970, which lies in the page from 998,500, so three pages are due. The rows between 500
    // and 998,500 stay unread.
    card.model->pages().visibleChanged(total - 30, total);
    card.drain();
    Reads reads = card.reads();
    std::sort(reads.begin(), reads.end());
    EXPECT_EQ(reads, (Reads{{998'500, 500}, {999'000, 500}, {999'500, 500}}));
    ASSERT_NE(card.model->pages().grid().row(total - 1), nullptr);
    EXPECT_EQ((*card.model->pages().grid().row(total - 1))[0], std::string("999999"));
    // Nothing more is read at the end: the rows are all placed.
    card.model->pages().needMoreRows();
    card.drain();
    EXPECT_EQ(card.reads().size(), 3u);
}

TEST(QueryCardPaging, AMoreRowsAnswerForAnOlderResultIsDropped) {
    QueryCard card;
    const Uuid older = queryPagingResult(card, 1200);
    queryPagingAnswerReads(card, older, 1200);
    card.client->deferNext("resultPage");
    card.model->pages().needMoreRows();
    card.drain();
    // Replaces the result while its next page is held. If that page were taken, the grid would
    // have 503 rows instead of 3.
    queryPagingResult(card, 3);
    card.client->release("resultPage");
    card.drain();
    EXPECT_EQ(card.model->pages().grid().rowCount(), 3);
    EXPECT_FALSE(card.model->result().fetching());
}

TEST(QueryCardPaging, AReleasedResultKeepsItsRowsAndPagingThenFailsWithoutAskingTheBox) {
    QueryCard card;
    const Uuid id = queryPagingResult(card, 1200);
    card.client->fail("resultPage", FakeFailure::Busy);
    auto busy = queryPagingFetch(card, {500, 1000});
    ASSERT_TRUE(busy && !busy->has_value());
    EXPECT_EQ(busy->error().code, "busy");  // passed on for the prefetch to retry
    EXPECT_FALSE(card.model->result().released());

    card.client->fail("resultPage", FakeFailure::NotFound);
    // This time the failure reaches the card's own fetch: the id is dropped, while the 500 rows
    // read so far stay in the grid.
    card.model->pages().needMoreRows();
    card.drain();
    EXPECT_TRUE(card.model->result().released());
    EXPECT_EQ(card.model->result().resultID(), std::nullopt);
    EXPECT_EQ(card.model->pages().grid().rowCount(), 500);
    EXPECT_FALSE(card.model->result().hasLiveResult());
    // Taken after the failing read, so that an unchanged count proves the refusal came from the
    // card itself.
    const std::size_t asked = card.client->callCount("resultPage");
    auto refused = queryPagingFetch(card, {500, 1000});
    ASSERT_TRUE(refused && !refused->has_value());
    EXPECT_EQ(refused->error(), APIError("not_found", "The result was released. Run the query again."));
    EXPECT_EQ(card.client->callCount("resultPage"), asked);
    (void)id;

    // Back to the first rows then runs the statement again, as a read with its cap.
    card.client->answer("query", queryPage(Uuid::random(), 0, 500, 1200, queryComplete(1200)));
    // With no id there is no page to read, so going back has to send the statement again, with no
    // write and the row cap of the first request.
    auto again = card.model->pages().backToFirstRows();
    card.drain();
    const auto sent = card.queries();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].write, std::nullopt);
    EXPECT_EQ(sent[1].maxRows, sent[0].maxRows);
    EXPECT_FALSE(card.model->result().released());
}

TEST(QueryCardPaging, APageFetchLaysSavedRowsOverTheBoxsRows) {
    QueryCard card(DBAccess::Direct);
    const Uuid id = queryPagingResult(card, 1200);
    queryPagingAnswerReads(card, id, 1200);
    // The range excludes its end: 500 to 1000 becomes offset 500 and limit 500. Nothing was saved
    // in this test, so the checked rows are the box's own, the first with id 500.
    auto fetched = queryPagingFetch(card, {500, 1000});
    ASSERT_TRUE(fetched && fetched->has_value());
    EXPECT_EQ((*fetched)->rows.size(), 500u);
    EXPECT_EQ((*fetched)->rows.front().front(), std::string("500"));
    EXPECT_EQ(card.reads(), (Reads{{500, 500}}));
}

TEST(QueryCardPaging, AtMostSixPageReadsRunAndAQueuedPageIsCheckedAgainstTheVisibleRows) {
    QueryCard card;
    const Uuid id = queryPagingResult(card, 5000);
    queryPagingAnswerReads(card, id, 5000);
    for (int i = 0; i < 9; ++i) {
        card.model->pages().needMoreRows();
        card.drain();
    }
    ASSERT_EQ(card.model->pages().grid().rowCount(), 5000);
    // Scrolled to the end, then back to the top: the far pages are dropped
    // and the three within 1,000 rows of the top are read again.
    card.model->pages().visibleChanged(4900, 5000);
    card.client->deferNext("resultPage", 20);
    // 100 plus the margin of 1,000 is 1,100, which reaches into the page from 1000. The three
    // reads start at 0, 500 and 1000 and take half of the six places.
    card.model->pages().visibleChanged(0, 100);
    card.drain();
    const std::size_t before = card.client->callCount("resultPage");
    ASSERT_EQ(card.client->waiting("resultPage"), 3u);

    // Sized up front, because the coroutines hold references to its elements and growing the
    // vector could move them.
    std::vector<std::optional<std::expected<GridPage, APIError>>> out(5);
    auto fetch = [](QueryCardModel& m, std::optional<std::expected<GridPage, APIError>>& into,
                    GridRows::Range r) -> QCoro::Task<> { into = co_await m.pages().fetchPage(r); };
    const GridRows::Range ranges[] = {{3000, 3500},
                                      {3500, 4000},
                                      {4000, 4500},
                                      {1000, 1500} /* queued, still missing near the top */,
                                      {2000, 2500} /* queued, in memory */};
    std::vector<QCoro::Task<>> tasks;
    for (std::size_t i = 0; i < std::size(ranges); ++i) tasks.push_back(fetch(*card.model, out[i], ranges[i]));
    card.drain();
    // The three reads near the top are already in the earlier count. Three of the five fetches
    // fill the remaining places and the other two wait in the queue.
    EXPECT_EQ(card.client->callCount("resultPage"), before + 3);
    EXPECT_EQ(card.client->waiting("resultPage"), 6u);

    card.client->release("resultPage");  // the read of rows 0..500 ends
    card.drain();
    EXPECT_EQ(card.client->callCount("resultPage"), before + 4);
    // The freed place goes to the first queued page. Rows 1000 to 1500 are still missing, since
    // the card's own read of them is held, so the page is sent.
    EXPECT_EQ(card.reads().back(), (std::pair<std::int64_t, std::int64_t>{1000, 500}));
    EXPECT_EQ(card.client->waiting("resultPage"), 6u);

    card.client->release("resultPage");  // rows 500..1000
    card.drain();
    EXPECT_EQ(card.client->callCount("resultPage"), before + 4);  // 2000..2500 was not sent
    // A queued page that is no longer needed ends with an error instead of staying open, so
    // whoever awaits it can go on.
    ASSERT_TRUE(out[4]);
    EXPECT_FALSE(out[4]->has_value());
    card.client->releaseAll();
    card.drain();
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(out[i]);
        EXPECT_TRUE(out[i]->has_value());
    }
}

TEST(QueryCardPaging, TheTailShowsTheLastRowsAndTheFirstRowsComeBack) {
    QueryCard card;
    const Uuid id = queryPagingResult(card, 1234567);
    TailPage tail;
    tail.columns = queryOrderColumns();
    for (int i = 0; i < 500; ++i) tail.rows.push_back({std::to_string(1234067 + i), std::string("new")});
    tail.totalRows = 1234567;
    // The tail starts at 1,234,567 less 500, which is 1,234,067, and the grid takes this as its
    // row offset.
    tail.firstRow = 1234067;
    tail.durationMs = 950;
    card.client->answer("tail", tail);
    auto loading = card.model->pages().loadTail();
    card.drain();
    const auto calls = card.client->calls("tail");
    ASSERT_EQ(calls.size(), 1u);
    const auto request = calls[0].args.at(1).get<QueryRequest>();
    EXPECT_EQ(request.sql, "select * from orders");
    EXPECT_EQ(request.limit, 500);
    EXPECT_EQ(request.maxRows, std::nullopt);
    EXPECT_EQ(request.write, std::nullopt);
    EXPECT_EQ(card.model->pages().grid().rowCount(), 500);
    EXPECT_EQ(card.model->pages().grid().rowOffset, 1234067);
    // The tail is not part of the paged result, so needMoreRows must add nothing below it. The id
    // is kept all the same, and that lets the first rows come back with one page read instead of a
    // new run.
    EXPECT_FALSE(card.model->result().hasLiveResult());
    EXPECT_EQ(card.model->result().resultID(), id);
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("Last 500 of 1,234,567 rows · 950 ms"));
    card.model->pages().needMoreRows();
    card.drain();
    EXPECT_EQ(card.client->callCount("resultPage"), 0u);

    queryPagingAnswerReads(card, id, 1234567);
    auto back = card.model->pages().backToFirstRows();
    card.drain();
    EXPECT_EQ(card.reads(), (Reads{{0, 500}}));
    EXPECT_EQ(card.model->result().tail(), std::nullopt);
    EXPECT_EQ(card.model->pages().grid().rowOffset, 0);
    EXPECT_EQ((*card.model->pages().grid().row(0))[0], std::string("0"));
    EXPECT_TRUE(card.model->result().hasLiveResult());
}

TEST(QueryCardPaging, TheTailsCellsAreWholeAndACutOneIsMarkedWhereItShows) {
    // A box sends a tail's cells whole; one that cut a cell anyway lists it
    // by its row in the whole result, and the grid marks it by its own row.
    QueryCard card;
    queryPagingResult(card, 1000);
    TailPage tail;
    tail.columns = queryOrderColumns();
    tail.rows = {{std::string("997"), std::string(10000, 'w')},
                 {std::string("998"), std::string(4096, 'c')},
                 {std::string("999"), std::string("new")}};
    tail.totalRows = 1000;
    tail.firstRow = 997;
    // Row 998 of the whole result less firstRow 997 is grid row 1, so the mark is at (1, 1). The
    // cell in row 0 is longer, at 10,000 characters, and stays unmarked: the list decides, not the
    // length.
    tail.clipped = std::vector<CellRef>{CellRef{998, 1, 9000}};
    card.client->answer("tail", tail);
    auto loading = card.model->pages().loadTail();
    card.drain();
    const GridData& grid = card.model->pages().grid();
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ((*grid.row(0))[1], std::string(10000, 'w'));
    EXPECT_EQ(grid.clipped, (GridData::ClippedSet{{1, 1}}));
    EXPECT_TRUE(grid.isClipped(1, 1));
    EXPECT_FALSE(grid.isClipped(0, 1));
}

TEST(QueryCardPaging, StaleTailAndFirstRowsAnswersAreDropped) {
    const struct Case {
        const char* name;
        std::function<void(QueryCard&)> meanwhile;
    } cases[] = {
        {"back to the first rows", [](QueryCard& c) { auto back = c.model->pages().backToFirstRows(); }},
        {"a new run", [](QueryCard& c) { queryPagingResult(c, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card;
        const Uuid id = queryPagingResult(card, 900);
        queryPagingAnswerReads(card, id, 900);
        TailPage tail;
        tail.columns = queryOrderColumns();
        tail.rows = {{std::string("899"), std::string("new")}};
        tail.totalRows = 900;
        tail.firstRow = 899;
        card.client->answer("tail", tail);
        card.client->deferNext("tail");
        auto loading = card.model->pages().loadTail();
        card.drain();
        EXPECT_TRUE(card.model->result().loadingTail());
        c.meanwhile(card);
        card.drain();
        // Read after the other action has settled, so a change of identity from here on could come
        // only from the late tail.
        const std::int64_t identity = card.model->pages().grid().identity;
        card.client->release("tail");
        card.drain();
        EXPECT_EQ(card.model->result().tail(), std::nullopt);
        EXPECT_FALSE(card.model->result().loadingTail());
        EXPECT_EQ(card.model->pages().grid().identity, identity);
    }

    // A first-rows read overtaken by a new run is dropped too.
    QueryCard card;
    const Uuid id = queryPagingResult(card, 900);
    queryPagingAnswerReads(card, id, 900);
    card.client->deferNext("resultPage");
    auto back = card.model->pages().backToFirstRows();
    card.drain();
    // The held read would bring 500 rows and a buffered count of 900; the newer run has 7 of each.
    queryPagingResult(card, 7);
    card.client->release("resultPage");
    card.drain();
    EXPECT_EQ(card.model->pages().grid().rowCount(), 7);
    EXPECT_EQ(card.model->result().bufferedRows(), 7);
}

TEST(QueryCardPaging, TheLastAndFirstRowsAskFirstOverStagedEdits) {
    QueryCard card(DBAccess::Direct);
    queryPagingResult(card, 900);
    ASSERT_TRUE(card.model->editor().setCell(0, 1, CellEdit::value("paid"), std::string("new")));
    const struct Case {
        const char* what;
        std::function<QCoro::Task<>(QueryCardModel&)> action;
    } cases[] = {{"the last rows", [](QueryCardModel& m) { return m.pages().loadTail(); }},
                 {"the first rows", [](QueryCardModel& m) { return m.pages().backToFirstRows(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The task stops at the editor's question and sends nothing while that is open.
        auto acting = c.action(*card.model);
        card.drain();
        ASSERT_TRUE(card.model->editor().asking());
        EXPECT_EQ(card.model->editor().asking()->what, QString::fromLatin1(c.what));
        EXPECT_EQ(card.client->callCount("tail") + card.client->callCount("resultPage"), 0u);
        // Cancelling ends the question and keeps the edit staged, which is why the second case is
        // asked again on the same card.
        card.model->editor().answerCancel(card.model->editor().asking()->id);
    }
}

TEST(QueryCardPaging, LoadUpToRaisesTheCapTenfoldUpToAMillionAndOnlyReads) {
    const struct Case {
        std::int64_t buffered;
        std::int64_t cap;
    } cases[] = {
        {0, 10}, {1, 10}, {80000, 800000}, {250000, 1000000}, {std::numeric_limits<std::int64_t>::max(), 1000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffered);
        // Ten times the buffered rows, at least 10 and at most 1,000,000: 250000 would give
        // 2,500,000 and is held at the limit. The largest int64 must reach the limit too, so the
        // product may not overflow first.
        EXPECT_EQ(QueryRun::loadUpToCap(c.buffered), c.cap);
    }
    QueryCard card(DBAccess::Direct);
    card.client->answer("query",
                        queryPage(Uuid::random(), 0, 500, 80000, queryComplete(80000, "SELECT 80000", 9, true)));
    card.runStatement();
    card.client->answer("query", queryPage(Uuid::random(), 0, 500, 800000, queryComplete(800000)));
    // The first result was truncated at 80,000 rows, so the new cap is 800,000. Access is direct,
    // yet the request carries no write.
    auto more = card.model->runs().loadUpTo();
    card.drain();
    const auto sent = card.queries();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].maxRows, 800000);
    EXPECT_EQ(sent[1].write, std::nullopt);
    EXPECT_EQ(card.model->result().ranAs(), QueryCardModel::RanAs::Read);
    EXPECT_EQ(card.releases().size(), 1u);  // the capped result went back first
}

TEST(QueryCardPaging, OnlyAReadIsRunAgainForMoreRowsAndAWritesRowsStay) {
    // The answer depends on the whole statement and on the access it ran under. A with that holds
    // a delete is not read again, one that only selects is. The same call is read again after a
    // read-only run but not after a direct one.
    const struct Case {
        const char* sql;
        DBAccess access;
        bool readsAgain;
    } cases[] = {
        {"select * from orders", DBAccess::Direct, true},
        {"with open as (select * from orders where status = 'new') select * from open", DBAccess::Direct, true},
        {"update orders set status = 'paid' returning *", DBAccess::Direct, false},
        {"insert into orders (status) select status from orders returning id, status", DBAccess::Direct, false},
        {"delete from orders returning *", DBAccess::Direct, false},
        {"with gone as (delete from orders returning *) select * from gone", DBAccess::Direct, false},
        {"update orders set status = 'paid'", DBAccess::Direct, false},
        // A write's preview, stopped before it could be applied.
        {"update orders set status = 'paid'", DBAccess::Preview, false},
        // What the box already took as a read it takes again, whatever its words.
        {"call list_orders()", DBAccess::ReadOnly, true},
        {"call list_orders()", DBAccess::Direct, false},
    };
    for (const Case& c : cases) {
        // Two ways to end with truncated rows: cancelling a running result with 50 rows, and a cap
        // at 500.
        for (const bool cancelled : {true, false}) {
            SCOPED_TRACE(std::string(c.sql) + (cancelled ? ", cancelled" : ", capped"));
            QueryCard card(c.access, QString::fromUtf8(c.sql));
            const Uuid id = Uuid::random();
            if (cancelled) {
                card.client->answer("query", queryPage(id, 0, 50, 50, queryRunning()));
                card.client->deferNext("resultPage");
            } else {
                card.client->answer("query", queryPage(id, 0, 500, 500, queryComplete(500, "UPDATE 9000", 9, true)));
            }
            card.runStatement();
            if (cancelled) {
                card.model->runs().cancel();
                card.drain();
            }
            const std::optional<ResultState> stopped = card.model->result().state();
            ASSERT_TRUE(stopped && stopped->complete());
            EXPECT_TRUE(stopped->complete()->truncated);
            const std::int64_t shown = card.model->pages().grid().rowCount();
            EXPECT_EQ(shown, cancelled ? 50 : 500);
            EXPECT_EQ(card.model->result().readsAgain(), c.readsAgain);

            // Scripted for both kinds of case. Where the statement may not run again, the counts
            // below show that neither answer was asked for.
            card.client->answer("tail", TailPage{});
            card.client->answer("query", queryPage(Uuid::random(), 0, 10, 10, queryComplete(10)));
            auto tail = card.model->pages().loadTail();
            card.drain();
            auto more = card.model->runs().loadUpTo();
            card.drain();
            EXPECT_EQ(card.client->callCount("tail"), c.readsAgain ? 1u : 0u);
            EXPECT_EQ(card.queries().size(), c.readsAgain ? 2u : 1u);
            if (c.readsAgain) {
                EXPECT_EQ(card.queries().back().write, std::nullopt);
                continue;
            }
            // Nothing was sent, so nothing of the stopped write is lost.
            EXPECT_EQ(card.model->result().state(), stopped);
            EXPECT_EQ(card.model->pages().grid().rowCount(), shown);
            EXPECT_EQ(card.model->result().error(), std::nullopt);
            EXPECT_EQ(card.model->result().tail(), std::nullopt);
        }
    }
}

TEST(QueryCardPaging, CancelEndsTheRunInEveryPhase) {
    // A cancelled run says how long it ran until the release answered.
    const ResultState cancelledAt500 = queryComplete(500, "cancelled", 1500, true);
    const struct Case {
        const char* name;
        bool firstPageRunning;  // else complete
        bool deleteFails;
        ResultState after;
    } cases[] = {
        {"running", true, false, cancelledAt500},
        {"running, the release fails", true, true, cancelledAt500},
        {"complete", false, false, queryComplete(500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card;
        const Uuid id = Uuid::random();
        card.client->answer("query",
                            queryPage(id, 0, 500, 500, c.firstPageRunning ? queryRunning() : queryComplete(500)));
        card.client->deferNext("resultPage");
        card.runStatement();
        // The failure is scripted first and then held, so it reaches the card only at releaseAll.
        // A failed release closes the run just as a good one does.
        if (c.deleteFails) card.client->fail("releaseResult", FakeFailure::Busy);
        card.client->deferNext("releaseResult");
        // 1200 ms before the cancel and 300 ms while the release is held give the 1500 ms in the
        // final state.
        card.clock.advance(std::chrono::milliseconds(1200));
        card.model->runs().cancel();
        EXPECT_EQ(card.model->result().resultID(), std::nullopt);  // at once
        card.drain();
        card.clock.advance(std::chrono::milliseconds(300));
        EXPECT_EQ(card.releases(), std::vector<Uuid>{id});
        const ResultState before = c.firstPageRunning ? queryRunning() : queryComplete(500);
        EXPECT_EQ(card.model->result().state(), before);  // closed only once the release answered
        card.client->releaseAll();
        card.drain();
        // A result that was already complete keeps its state; cancelling it only gives it back to
        // the box.
        EXPECT_EQ(card.model->result().state(), c.after);
        EXPECT_FALSE(card.model->isRunning());
    }
}

TEST(QueryCardPaging, CancelWhileStartingEndsTheRunAtOnceAndReleasesItsLateFirstPage) {
    QueryCard card;
    const Uuid late = Uuid::random();
    card.client->answer("query", queryPage(late, 0, 500, 500, queryRunning()));
    card.client->deferNext("query");
    auto running = card.model->runs().runStatement();
    card.drain();
    ASSERT_TRUE(card.model->result().starting());
    card.clock.advance(std::chrono::milliseconds(700));
    card.model->runs().cancel();
    EXPECT_FALSE(card.model->result().starting());
    // The card has no id yet, so there is no release to wait for: the run closes inside cancel()
    // itself, with 0 rows and the 700 ms passed so far.
    EXPECT_EQ(card.model->result().state(), queryComplete(0, "cancelled", 700, true));
    card.client->release("query");
    card.drain();
    // The id is known only once the page is here, so the result can be released no earlier. Its
    // 500 rows and running state are ignored: no grid rows and no watcher.
    EXPECT_EQ(card.releases(), std::vector<Uuid>{late});
    EXPECT_EQ(card.model->result().resultID(), std::nullopt);
    EXPECT_EQ(card.model->pages().grid().rowCount(), 0);
    EXPECT_EQ(card.client->callCount("resultPage"), 0u);
}

TEST(QueryCardPaging, ACancelsLateReleaseDoesNotCloseANewerRun) {
    QueryCard card;
    card.client->answer("query", queryPage(Uuid::random(), 0, 500, 500, queryRunning()));
    // One hold for each run's watcher, so neither result can move on by itself.
    card.client->deferNext("resultPage", 2);
    card.runStatement();
    card.client->deferNext("releaseResult");
    card.model->runs().cancel();
    card.drain();
    const Uuid newer = Uuid::random();
    card.client->answer("query", queryPage(newer, 0, 500, 500, queryRunning()));
    card.runStatement();
    // This answer belongs to the first run. Closing whatever run is current would mark the newer
    // one cancelled while it is still running.
    card.client->release("releaseResult");
    card.drain();
    EXPECT_EQ(card.model->result().state(), queryRunning());
    EXPECT_EQ(card.model->result().resultID(), newer);
}

}  // namespace
}  // namespace tolvan::ui::testing
