#include "TolvanUI/models/grid/PagedGrid.h"

#include <utility>

#include <gtest/gtest.h>

#include <QObject>

#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridPaging.h"
#include "TolvanUI/models/runtime/Wakeup.h"
#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;
using PageAnswer = std::expected<GridPage, APIError>;

// A card model with a paged grid whose page fetches wait until the test
// answers them.
class PagedGridTestModel : public QObject, public PagedGrid {
public:
    struct Pending {
        GridRows::Range range;
        std::shared_ptr<Wakeup<PageAnswer>> answer;
    };

    explicit PagedGridTestModel(ManualClock& clock) : clock_(clock) {}
    // A fetch the test left waiting is turned away, so its task ends.
    ~PagedGridTestModel() override {
        for (const Pending& left : std::exchange(pending, {}))
            left.answer->fire(std::unexpected(APIError("cancelled", "The grid is gone.")));
    }

    // `pages` pages of 500 rows; only the first is in memory.
    void showRows(std::int64_t pages) {
        GridData fresh;
        fresh.columns = {QueryResult::Column{"id", "int8", std::nullopt, std::nullopt, std::nullopt}};
        fresh.rows = GridRows(pageRows(0, 500));
        for (std::int64_t p = 1; p < pages; ++p) {
            fresh.rows.chunks.push_back(GridRows::Chunk{p * 500, 500, std::nullopt});
            fresh.rows.count += 500;
        }
        grid_ = std::move(fresh);
    }

    static std::vector<GridRows::Row> pageRows(std::int64_t start, std::int64_t count) {
        std::vector<GridRows::Row> rows;
        for (std::int64_t i = 0; i < count; ++i) rows.push_back({std::to_string(start + i)});
        return rows;
    }

    // Answers the oldest waiting fetch.
    void answerNext(bool ok) {
        ASSERT_FALSE(pending.empty());
        Pending next = pending.front();
        pending.erase(pending.begin());
        if (ok) next.answer->fire(GridPage{pageRows(next.range.start, next.range.end - next.range.start), {}});
        else next.answer->fire(std::unexpected(APIError("db_unavailable", "down")));
        ManualClock::drain();
    }

    // Answers the oldest waiting fetch as turned away (cancelled).
    void cancelNext() {
        ASSERT_FALSE(pending.empty());
        Pending next = pending.front();
        pending.erase(pending.begin());
        next.answer->fire(std::unexpected(APIError("cancelled", "The page is no longer shown.")));
        ManualClock::drain();
    }

    std::vector<std::int64_t> loadedStarts() const {
        std::vector<std::int64_t> out;
        for (const auto& c : grid_.rows.chunks)
            if (c.rows) out.push_back(c.start);
        return out;
    }

    const GridData& grid() const override { return grid_; }
    void changeGrid(GridChange kind, const std::function<bool(GridData&)>& change) override {
        if (change(grid_)) changes.push_back(kind);
    }
    QCoro::Task<PageAnswer> fetchPage(GridRows::Range range) override {
        asked.push_back(range);
        auto answer = Wakeup<PageAnswer>::make();
        pending.push_back({range, answer});
        co_return co_await *answer;
    }
    GridPaging& paging() override { return paging_; }
    bool canPage() const override { return pagingAllowed; }
    std::set<std::int64_t> protectedRows() const override { return kept; }
    Clock& pagingClock() const override { return clock_; }
    QObject* pagingObject() override { return this; }

    std::vector<GridRows::Range> asked;
    std::vector<Pending> pending;
    std::vector<GridChange> changes;
    std::set<std::int64_t> kept;
    bool pagingAllowed = true;

private:
    ManualClock& clock_;
    GridData grid_;
    GridPaging paging_;
};

std::vector<std::int64_t> pagedGridTestStarts(const std::vector<GridRows::Range>& ranges) {
    std::vector<std::int64_t> out;
    for (const auto& r : ranges) out.push_back(r.start);
    return out;
}

TEST(PagedGrid, ClampsTheVisibleRows) {
    const struct Case {
        std::int64_t first, end;
        GridRows::Range visible;
    } cases[] = {
        {10, 60, {10, 60}},         {-5, 20, {0, 20}},
        {4990, 9000, {4990, 5000}}, {7000, 7010, {4999, 7001}},  // past the end: the last row, as far as asked
        {30, 30, {30, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ManualClock clock;
        PagedGridTestModel model(clock);
        model.pagingAllowed = false;
        model.showRows(10);
        model.visibleChanged(c.first, c.end);
        EXPECT_EQ(model.paging().visible, c.visible);
        EXPECT_EQ(model.paging().identity, model.grid().identity);
        EXPECT_TRUE(model.asked.empty());
    }
    ManualClock clock;
    PagedGridTestModel empty(clock);
    empty.visibleChanged(0, 10);
    EXPECT_EQ(empty.paging().identity, -1);
}

TEST(PagedGrid, FetchesNearPagesOnceAndKeepsABoundedWindowWhileScrolling) {
    ManualClock clock;
    PagedGridTestModel model(clock);
    model.showRows(2000);  // a million rows
    model.visibleChanged(0, 50);
    EXPECT_EQ(pagedGridTestStarts(model.asked), (std::vector<std::int64_t>{500, 1000}));
    model.visibleChanged(10, 60);  // already in flight: nothing new
    EXPECT_EQ(model.asked.size(), 2u);
    model.answerNext(true);
    model.answerNext(true);
    EXPECT_EQ(model.loadedStarts(), (std::vector<std::int64_t>{0, 500, 1000}));
    EXPECT_TRUE(model.paging().inFlight.empty());

    // Jump far: the pages at the top are dropped, the ones near the view asked for.
    model.kept = {510};
    model.asked.clear();
    model.visibleChanged(500000, 500040);
    EXPECT_EQ(pagedGridTestStarts(model.asked), (std::vector<std::int64_t>{499000, 499500, 500000, 500500, 501000}));
    while (!model.pending.empty()) model.answerNext(true);
    EXPECT_EQ(model.loadedStarts(), (std::vector<std::int64_t>{500, 499000, 499500, 500000, 500500, 501000}));
    EXPECT_LE(model.grid().rows.loadedCount(), 2 * (2500 + 40) + 2 * 500 + 500);
    EXPECT_NE(std::find(model.changes.begin(), model.changes.end(), GridChange::Dropped), model.changes.end());
}

TEST(PagedGrid, DropsAnswersForAReplacedGridAndStartsFreshBookkeeping) {
    ManualClock clock;
    PagedGridTestModel model(clock);
    model.showRows(10);
    model.visibleChanged(0, 50);
    ASSERT_EQ(model.pending.size(), 2u);
    const auto oldIdentity = model.grid().identity;
    model.showRows(10);  // a new load
    model.answerNext(true);
    EXPECT_EQ(model.loadedStarts(), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(model.paging().inFlight, (std::set<std::int64_t>{500, 1000}));  // still the old bookkeeping

    model.visibleChanged(0, 50);
    EXPECT_NE(model.paging().identity, oldIdentity);
    EXPECT_EQ(model.asked.size(), 4u);  // both pages asked again for the new grid
    model.answerNext(true);             // the old grid's second answer
    EXPECT_EQ(model.loadedStarts(), (std::vector<std::int64_t>{0}));
    model.answerNext(true);
    EXPECT_EQ(model.loadedStarts(), (std::vector<std::int64_t>{0, 500}));
}

TEST(PagedGrid, RetriesAFailedPageAfterThePauseAtMostThreeTimes) {
    ManualClock clock;
    PagedGridTestModel model(clock);
    model.showRows(2);
    model.visibleChanged(0, 50);
    ASSERT_EQ(model.asked.size(), 1u);
    model.answerNext(false);
    EXPECT_TRUE(model.paging().failed.contains(500));

    model.visibleChanged(0, 50);  // within the pause: not asked again
    EXPECT_EQ(model.asked.size(), 1u);

    for (int retry = 1; retry <= 3; ++retry) {
        SCOPED_TRACE(retry);
        clock.advance(5s);
        ManualClock::drain();
        ASSERT_EQ(model.asked.size(), static_cast<std::size_t>(1 + retry));
        EXPECT_EQ(model.paging().retries.at(500), retry);
        model.answerNext(false);
    }
    clock.advance(5s);
    ManualClock::drain();
    EXPECT_EQ(model.asked.size(), 4u);  // given up

    // Scrolling it into view again starts a fresh count, and a success clears the record.
    model.visibleChanged(0, 50);
    ASSERT_EQ(model.asked.size(), 5u);
    EXPECT_FALSE(model.paging().retries.contains(500));
    model.answerNext(true);
    EXPECT_FALSE(model.paging().failed.contains(500));
    EXPECT_EQ(model.loadedStarts(), (std::vector<std::int64_t>{0, 500}));
}

// A page turned away while it waited (the view had moved on) is asked for
// as soon as the view shows its rows again, never held back as a failure.
TEST(PagedGrid, APageTurnedAwayIsAskedForAgainAsSoonAsItIsShown) {
    ManualClock clock;
    PagedGridTestModel model(clock);
    model.showRows(2);
    model.visibleChanged(0, 50);
    ASSERT_EQ(model.asked.size(), 1u);
    model.cancelNext();
    EXPECT_FALSE(model.paging().failed.contains(500));
    EXPECT_FALSE(model.paging().inFlight.contains(500));

    model.visibleChanged(0, 50);  // at once, not after a failure's pause
    ASSERT_EQ(model.asked.size(), 2u);
    model.cancelNext();

    clock.advance(5s);
    ManualClock::drain();
    EXPECT_EQ(model.asked.size(), 2u);  // no retry on the clock: nothing failed

    model.visibleChanged(0, 50);
    ASSERT_EQ(model.asked.size(), 3u);
    model.answerNext(true);
    EXPECT_EQ(model.loadedStarts(), (std::vector<std::int64_t>{0, 500}));
}

TEST(PagedGrid, NeitherDropsNorFetchesWhileTheModelCannotPage) {
    ManualClock clock;
    PagedGridTestModel model(clock);
    model.showRows(20);
    model.pagingAllowed = false;
    model.visibleChanged(9000, 9050);
    EXPECT_TRUE(model.asked.empty());
    EXPECT_EQ(model.loadedStarts(), (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(model.changes.empty());
}

}  // namespace
}  // namespace tolvan::ui
