/*
 * Tests how a query card drops rows far from the view and reads them again through `resultPage`,
 * using a fake client and a clock the test moves by hand. Each test starts from 5,000 loaded rows,
 * moves the visible range with `visibleChanged`, and calls `drain` so that the work this started
 * is done before anything is checked. The later tests cover the pause between retries, and results
 * that end or are replaced while pages are still outstanding.
 */
#include <gtest/gtest.h>

#include "TolvanCore/query/TailPage.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;
using tolvan::testing::FakeCall;
using tolvan::testing::FakeFailure;
using Reads = std::vector<std::pair<std::int64_t, std::int64_t>>;

// A complete result of 5,000 rows, all of them read into the grid in pages
// of 500; every later page read is answered with the rows it asked for.
Uuid queryPrefetchResult(QueryCard& card) {
    // The run brings rows 0 to 499, and nine further pages of 500 make 5,000. Calls are cleared at
    // the end so that a test counts just its own reads, while the `resultPage` responder stays in
    // place to answer reads of dropped chunks.
    const Uuid id = Uuid::random();
    card.client->answer("query", queryPage(id, 0, 500, 5000, queryComplete(5000)));
    card.runStatement();
    card.client->respondAlways("resultPage", [id](const FakeCall& call) {
        const auto offset = call.args.at(1).get<std::int64_t>();
        const auto limit = call.args.at(2).get<std::int64_t>();
        return queryPage(id, offset, std::min<std::int64_t>(limit, 5000 - offset), 5000, queryComplete(5000));
    });
    for (int i = 0; i < 9; ++i) {
        card.model->pages().needMoreRows();
        card.drain();
    }
    EXPECT_EQ(card.model->pages().grid().rowCount(), 5000);
    card.client->clearCalls();
    return id;
}

// A chunk can stay in the list without its rows, so a start is reported only where rows are still
// held.
std::vector<std::int64_t> queryPrefetchLoaded(const QueryCard& card) {
    std::vector<std::int64_t> starts;
    for (const auto& chunk : card.model->pages().grid().rows.chunks)
        if (chunk.rows) starts.push_back(chunk.start);
    return starts;
}

TEST(QueryCardPrefetch, FarRowsLeaveMemoryAndComeBackFromTheBoxWhenScrolledNear) {
    QueryCard card;
    queryPrefetchResult(card);
    // Rows from 4900 - 2500 = 2400 on are kept. The chunk at 2000 ends at 2500 and reaches into
    // that range; the one at 1500 ends before it and goes.
    card.model->pages().visibleChanged(4900, 5000);
    card.drain();
    // More than 2,500 rows above the view: dropped; nothing to read near it.
    EXPECT_EQ(queryPrefetchLoaded(card), (std::vector<std::int64_t>{2000, 2500, 3000, 3500, 4000, 4500}));
    EXPECT_TRUE(card.reads().empty());

    // The near range now ends at 100 + 1000 = 1100, so the chunk at 1000 is read and the one at
    // 1500 is not. Rows past 100 + 2500 = 2600 are dropped, which leaves 2500 as the last loaded
    // chunk.
    card.model->pages().visibleChanged(0, 100);
    card.drain();
    // Rows within 1,000 of the view are read again, one chunk per read.
    EXPECT_EQ(card.reads(), (Reads{{0, 500}, {500, 500}, {1000, 500}}));
    EXPECT_EQ(queryPrefetchLoaded(card), (std::vector<std::int64_t>{0, 500, 1000, 2000, 2500}));
    ASSERT_TRUE(card.model->pages().grid().rows.row(0));
    EXPECT_EQ(card.model->pages().grid().rows.row(0)->front(), std::string("0"));
    EXPECT_EQ(card.model->pages().grid().rows.row(1499)->front(), std::string("1499"));
}

TEST(QueryCardPrefetch, RowsWithStagedEditsStayInMemory) {
    QueryCard card(DBAccess::Direct);
    queryPrefetchResult(card);
    // Row 10 lies in chunk 0 and row 1200 in chunk 1000, so these two outlast the trim while 500
    // and 1500 go.
    ASSERT_TRUE(card.model->editor().setCell(10, 1, CellEdit::value("paid"), std::string("new")));
    ASSERT_TRUE(card.model->editor().toggleDeleted({1200}, {}));
    card.model->pages().visibleChanged(4900, 5000);
    card.drain();
    EXPECT_EQ(queryPrefetchLoaded(card), (std::vector<std::int64_t>{0, 1000, 2000, 2500, 3000, 3500, 4000, 4500}));
}

TEST(QueryCardPrefetch, AFailedPageIsRetriedEveryFiveSecondsThreeTimesThenOnlyByAScroll) {
    QueryCard card;
    queryPrefetchResult(card);
    card.model->pages().visibleChanged(4900, 5000);
    card.drain();
    card.client->failAlways("resultPage", FakeFailure::Busy);
    card.model->pages().visibleChanged(1600, 1650);  // the dropped chunks from 500 to 2,000 are near
    card.drain();
    // Later counts are multiples of this first batch: were it 3 reads, the three retries would
    // bring the total to 6, 9 and 12.
    const std::size_t first = card.reads().size();
    ASSERT_GT(first, 0u);
    EXPECT_FALSE(card.model->result().released());  // a busy box is no released result

    card.model->pages().visibleChanged(1600, 1650);  // within the pause: not read again
    card.drain();
    EXPECT_EQ(card.reads().size(), first);
    for (int retry = 1; retry <= 3; ++retry) {
        SCOPED_TRACE(retry);
        // One millisecond short of the pause nothing may be read; the next millisecond makes it 5
        // s and repeats the whole batch.
        card.clock.advance(4999ms);
        card.drain();
        EXPECT_EQ(card.reads().size(), first * retry);
        card.clock.advance(1ms);
        card.drain();
        EXPECT_EQ(card.reads().size(), first * (retry + 1));
    }
    card.clock.advance(5s);
    card.drain();
    EXPECT_EQ(card.reads().size(), first * 4);  // given up

    // A scroll at least 5 s after the last failure reads them again, and the box answers now.
    card.client->respondAlways("resultPage", [](const FakeCall& call) {
        const auto offset = call.args.at(1).get<std::int64_t>();
        return queryPage(Uuid::random(), offset, call.args.at(2).get<std::int64_t>(), 5000, queryComplete(5000));
    });
    card.model->pages().visibleChanged(1600, 1650);
    card.drain();
    EXPECT_EQ(card.reads().size(), first * 5);
    EXPECT_TRUE(card.model->pages().grid().rows.isLoaded(1600));
    EXPECT_TRUE(card.model->pages().paging().failed.empty());
}

TEST(QueryCardPrefetch, APendingRetryEndsWhenTheResultIsNoLongerLive) {
    const struct Case {
        const char* name;
        std::function<void(QueryCard&)> end;
    } cases[] = {
        {"the result released by the box",
         [](QueryCard& card) {
             card.client->fail("resultPage", FakeFailure::NotFound);
             card.model->pages().needMoreRows();  // nothing more to read, so nothing is asked
             // `fail` queued a single NotFound, and this read takes it. Unlike Busy, that answer
             // ends the live result.
             auto fetched = card.model->pages().fetchPage({4500, 5000});
             card.drain();
         }},
        {"the card cancelled", [](QueryCard& card) { card.model->runs().cancel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card;
        queryPrefetchResult(card);
        card.model->pages().visibleChanged(4900, 5000);
        card.drain();
        card.client->failAlways("resultPage", FakeFailure::Busy);
        card.model->pages().visibleChanged(0, 100);
        card.drain();
        c.end(card);
        card.drain();
        ASSERT_FALSE(card.model->result().hasLiveResult());
        // Counted after the result has ended, because one of the cases makes a read of its own to
        // end it.
        const std::size_t reads = card.client->callCount("resultPage");
        const auto loaded = queryPrefetchLoaded(card);
        card.clock.advance(5s);
        card.drain();
        EXPECT_EQ(card.client->callCount("resultPage"), reads);
        // Nor does a scroll trim or read anything.
        card.model->pages().visibleChanged(4900, 5000);
        card.drain();
        EXPECT_EQ(card.client->callCount("resultPage"), reads);
        EXPECT_EQ(queryPrefetchLoaded(card), loaded);
    }
}

TEST(QueryCardPrefetch, PagesOfAnOlderResultNeverFillANewOne) {
    QueryCard card;
    queryPrefetchResult(card);
    card.model->pages().visibleChanged(4900, 5000);
    card.drain();
    // Scrolling to the top needs the chunks at 0, 500 and 1000, so holding three calls holds all
    // of them, and the new run's own page reads are answered at once.
    card.client->deferNext("resultPage", 3);
    card.model->pages().visibleChanged(0, 100);
    card.drain();
    ASSERT_EQ(card.client->waiting("resultPage"), 3u);
    queryPrefetchResult(card);  // a new run while the pages are on their way
    // Trimming the new result empties the very chunks the held pages were read for, so a late page
    // wrongly accepted would show up in the loaded list.
    card.model->pages().visibleChanged(4900, 5000);
    card.drain();
    const auto loaded = queryPrefetchLoaded(card);
    card.client->releaseAll();
    card.drain();
    EXPECT_EQ(queryPrefetchLoaded(card), loaded);
    EXPECT_TRUE(card.model->pages().paging().inFlight.empty());
}

}  // namespace
}  // namespace tolvan::ui::testing
