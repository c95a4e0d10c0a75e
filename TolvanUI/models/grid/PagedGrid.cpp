/*
 * Keeps the pages around the visible rows loaded. Each call of visibleChanged stores the view's
 * window, evicts far pages and starts a fetch for each missing range that is neither in flight nor
 * in its pause after a failure. A failed fetch schedules a retry, which sleeps and then goes back
 * through startFetch. The steps share the GridPaging book, whose entries are keyed by a range's
 * first row and hold for one grid identity, so work begun for a replaced grid drops its result.
 */
#include "TolvanUI/models/grid/PagedGrid.h"

#include <algorithm>

#include <QObject>
#include <QPointer>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridPaging.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

namespace {

// The owner is found again through its QObject after every wait, never kept.
PagedGrid* pagedGridAlive(const QPointer<QObject>& owner) {
    return owner ? dynamic_cast<PagedGrid*>(owner.data()) : nullptr;
}

// Asks again for the gaps near the window the view shows now, so a retry for a page the user has
// scrolled away from ends here.
bool pagedGridStillMissing(const GridData& grid, const GridPaging& paging, std::int64_t start) {
    const auto missing = grid.rows.missingRanges(paging.visible.start, paging.visible.end, GridData::kFetchMargin);
    return std::any_of(missing.begin(), missing.end(), [start](const GridRows::Range& r) { return r.start == start; });
}

}  // namespace

void PagedGrid::visibleChanged(std::int64_t first, std::int64_t end) {
    const GridData& data = grid();
    const std::int64_t n = data.rowCount();
    if (n == 0) return;
    GridPaging& book = paging();
    const std::int64_t lower = std::max<std::int64_t>(0, std::min(first, n - 1));
    // The window is cut to the grid but keeps at least one row: with 100 rows, 95 to 120 becomes
    // 95 to 100, and 40 to 40 becomes 40 to 41.
    const std::int64_t upper = std::max(first + 1, std::min(n, end));
    // Row numbers of another grid mean nothing here; old marks would hold back fetches the new
    // grid needs.
    if (book.identity != data.identity) {
        book.identity = data.identity;
        book.inFlight.clear();
        book.failed.clear();
        book.retries.clear();
    }
    book.visible = {lower, upper};
    if (!canPage()) return;

    const std::set<std::int64_t> keep = protectedRows();
    changeGrid(GridChange::Dropped, [lower, upper, &keep](GridData& g) { return g.evictFarPages(lower, upper, keep); });

    const Clock::Instant now = pagingClock().now();
    for (const GridRows::Range& range : grid().rows.missingRanges(lower, upper, GridData::kFetchMargin)) {
        if (book.inFlight.contains(range.start)) continue;
        // A range that failed less than retryAfter ago is left to the retry already scheduled for
        // it, so scrolling does not repeat the request.
        if (auto failed = book.failed.find(range.start);
            failed != book.failed.end() && now - failed->second < book.retryAfter)
            continue;
        // A fetch asked for by the view starts with a fresh count of retries, even when earlier
        // ones were used up.
        book.retries.erase(range.start);
        startFetch(range.start, range.end - range.start);
    }
}

void PagedGrid::startFetch(std::int64_t start, std::int64_t count) {
    // Marked before the task starts, so the next visibleChanged does not ask for the same range
    // again.
    paging().inFlight.insert(start);
    QPointer<QObject> owner(pagingObject());
    const std::int64_t identity = grid().identity;
    auto body = [owner, start, count, identity](CancelToken) -> QCoro::Task<> {
        PagedGrid* self = pagedGridAlive(owner);
        if (!self) co_return;
        auto answer = co_await self->fetchPage(GridRows::Range{start, start + count});
        self = pagedGridAlive(owner);
        // Checked before the book is touched: the same start may be in flight for the new grid,
        // and erasing it would let a second fetch begin.
        if (!self || self->grid().identity != identity) co_return;
        GridPaging& book = self->paging();
        book.inFlight.erase(start);
        if (answer) {
            book.failed.erase(start);
            book.retries.erase(start);
            GridPage page = std::move(*answer);
            self->changeGrid(GridChange::Filled, [start, &page](GridData& g) {
                return g.fillPage(start, std::move(page.rows), page.clipped);
            });
            co_return;
        }
        // A read turned away while it waited for a slot (the view moved on)
        // or cancelled is no failure: the next time the view shows these
        // rows they are asked for at once, not after the failure's pause.
        if (answer.error().code == cancelledCode) co_return;
        book.failed[start] = self->pagingClock().now();
        self->scheduleRetry(start);
    };
    TaskHandle<>::start(std::move(body));
}

void PagedGrid::scheduleRetry(std::int64_t start) {
    QPointer<QObject> owner(pagingObject());
    const std::int64_t identity = grid().identity;
    const Clock::Duration pause = paging().retryAfter;
    Clock* clock = &pagingClock();
    auto body = [owner, start, identity, pause, clock](CancelToken token) -> QCoro::Task<> {
        if (!co_await clock->sleep(pause, token)) co_return;
        PagedGrid* self = pagedGridAlive(owner);
        if (!self || self->grid().identity != identity || !self->canPage()) co_return;
        GridPaging& book = self->paging();
        if (book.inFlight.contains(start) || !pagedGridStillMissing(self->grid(), book, start)) co_return;
        const auto failed = book.failed.find(start);
        // A newer failure has its own retry on the way. The comparison is strict, so a pause of
        // exactly retryAfter goes on.
        if (failed != book.failed.end() && self->pagingClock().now() - failed->second < book.retryAfter) co_return;
        int& tries = book.retries[start];
        if (tries >= GridPaging::kMaxRetries) co_return;
        ++tries;
        // Only the start was kept, so the row count comes from the chunk that begins there;
        // without such a chunk nothing is fetched.
        const auto range = std::find_if(self->grid().rows.chunks.begin(), self->grid().rows.chunks.end(),
                                        [start](const GridRows::Chunk& c) { return c.start == start; });
        if (range == self->grid().rows.chunks.end()) co_return;
        self->startFetch(start, range->count);
    };
    TaskHandle<>::start(std::move(body));
}

}  // namespace tolvan::ui
