/*
 * Moves rows of a result from the box into the card's grid. Rows at the grid's end go through
 * takePage, fed by the run's first answer, the watcher and fetchMore; rows read again go through
 * fetchPage, which hands them to its caller instead of changing the grid. Reads set off here
 * compare the result id, the generation or tailSerial_ after their await, because a run, a cancel
 * or another read may have changed the shared result holder meanwhile. Hooks must be set before
 * loadTail or backToFirstRows, which call askFirst without testing it.
 */
#include "TolvanUI/models/query/QueryPaging.h"

#include <algorithm>
#include <chrono>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryCardResult.h"
#include "TolvanUI/models/query/QueryExplain.h"
#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {
namespace {

APIError queryPagingReleased() { return APIError(std::string(notFoundCode), QueryPaging::kReleasedMessage); }

// A free coroutine rather than a coroutine lambda: its frame holds its own copy of the pointer, so
// it stays valid after the `again` closure that started it is destroyed.
QCoro::Task<> queryPagingTail(QPointer<QueryPaging> paging) {
    if (paging) co_await paging->loadTail();
}

QCoro::Task<> queryPagingFirstRows(QPointer<QueryPaging> paging) {
    if (paging) co_await paging->backToFirstRows();
}

// Clears `fetching` on every way out, unless the card is gone.
struct QueryPagingFetchMark {
    QPointer<QueryPaging> paging;
    // Passed in as a callback because the result holder is private to QueryPaging and out of this
    // struct's reach.
    std::function<void()> clear;
    ~QueryPagingFetchMark() {
        if (paging) clear();
    }
};

}  // namespace

QueryPaging::QueryPaging(ClientCalls calls, Clock& clock, const std::string& connectionId, QueryCardResult& result,
                         GridEditor& editor, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      clock_(clock),
      connectionId_(connectionId),
      result_(result),
      editor_(editor) {}

QueryPaging::~QueryPaging() {
    watcher_.cancel();
    // The list is emptied before anyone is woken, so the loop never walks a list that changes.
    // QPointers to this object are still set at this point, so it is the false that makes a read
    // resumed here stop.
    for (const auto& wake : std::exchange(pageWaiters_, {})) wake->fire(false);
}

void QueryPaging::newGrid(GridData grid) {
    grid_ = std::move(grid);
    Q_EMIT gridChanged(GridChange::New);
}

// `change` edits the grid in place and returns whether anything changed; on false no signal goes
// out.
void QueryPaging::changeGrid(GridChange kind, const std::function<bool(GridData&)>& change) {
    if (change(grid_)) Q_EMIT gridChanged(kind);
}

bool QueryPaging::canPage() const { return result_.hasLiveResult(); }

std::set<std::int64_t> QueryPaging::protectedRows() const { return editor_.protectedRows(); }

// Rows are appended only when the page starts exactly at the grid's end: with 500 rows shown, a
// page at offset 500 is taken, and a second copy of it no longer fits at 1000 and adds nothing.
// The buffered count and state are taken from the page in either case.
void QueryPaging::takePage(const ResultPage& page, bool fresh) {
    if (fresh || grid_.columns.empty()) {
        newGrid(GridData(page.columns, page.rows, page.clipped));
    } else if (page.offset == grid_.rowCount() && !page.rows.empty()) {
        // The box numbers clipped cells over the whole result, as the grid does.
        changeGrid(GridChange::Appended, [&page](GridData& grid) {
            grid.appendPage(page.rows, page.clipped, 0);
            return true;
        });
    }
    result_.setBufferedRows(page.bufferedRows);
    // Read before setState overwrites it: only the step from not complete to complete runs the
    // hook, so later pages of a finished result do not run it again.
    const bool wasComplete = result_.state() && result_.state()->complete();
    result_.setState(page.state);
    if (const auto* failed = page.state.failed()) result_.setError(failed->error);
    if (!wasComplete && page.state.complete() && hooks_.completed) hooks_.completed(page);
}

// Only the id of `first` is used; its rows must already have gone through takePage, since the
// watcher asks from the grid's current end.
void QueryPaging::watchResult(const ResultPage& first) {
    watcher_.cancel();
    QPointer<QueryPaging> weak(this);
    const Uuid watched = first.resultID;
    watcher_ = TaskHandle<>::start(
        [weak, watched](CancelToken token) -> QCoro::Task<> { return watch(weak, watched, token); });
    Q_EMIT watcherChanged();
}

// Static and holding a weak pointer, so the loop can outlive the card and notice it. Each round
// reads the state, asks the box, takes the answer and tests again; a page that ends the result
// therefore stops the loop at the next test.
QCoro::Task<> QueryPaging::watch(QPointer<QueryPaging> paging, Uuid watched, CancelToken token) {
    for (;;) {
        if (!paging || paging->result_.resultID() != watched || !paging->result_.state() ||
            !paging->result_.state()->isRunning() || token.isCancelled())
            break;
        const std::int64_t offset = paging->grid_.rowCount();
        // Rows are asked for only while the grid is empty. After that a limit of 0 follows just
        // the count and state, and further rows come through needMoreRows.
        const std::int64_t limit = offset == 0 ? kPageSize : 0;
        const std::int64_t bufferedBefore = paging->result_.bufferedRows();
        const ClientCalls calls = paging->calls_;
        Clock* clock = &paging->clock_;
        const Clock::Instant asked = clock->now();
        auto read = [watched, offset, limit](TolvanDatabaseClient& c) { return c.resultPage(watched, offset, limit); };
        auto answer = co_await calls.run(std::move(read));
        if (!paging || paging->result_.resultID() != watched || token.isCancelled()) break;
        if (!answer) {
            paging->pageReleased(answer.error(), watched);
            break;
        }
        // The box answers at once when nothing changed only in odd cases (a
        // result just started, a clock step); a short pause keeps such
        // answers from turning into a busy loop.
        const bool unchanged =
            answer->state.isRunning() && answer->rows.empty() && answer->bufferedRows == bufferedBefore;
        // The row count is read again, as another read may have filled the grid during the await.
        // If it now holds 500 rows, this page at offset 0 is neither fresh nor at the end, so its
        // rows are left out.
        paging->takePage(*answer, paging->grid_.rowCount() == 0);
        if (unchanged && clock->now() - asked < QueryExplain::kQuietRunningWait) {
            if (!co_await clock->sleep(QueryExplain::kQuietRunningWait, token)) break;
        }
    }
}

void QueryPaging::pageReleased(const APIError& failure, const Uuid& id) {
    // The failure may belong to a result the card has since replaced, which must not mark the new
    // one released.
    if (result_.resultID() != id) return;
    if (failure.code != notFoundCode) return;
    // The box no longer holds it, so nothing is released; the rows in memory stay.
    result_.setReleased(true);
    watcher_.cancel();
    result_.setResultID(std::nullopt);
    // No further page can end this result, so it is closed here with the rows already in the grid.
    if (result_.state() && result_.state()->isRunning()) closeAsCancelled("");
}

void QueryPaging::closeAsCancelled(const char* tag) {
    // Without a start time the duration is 0, and a clock that stepped back is held at 0 too. The
    // state is set directly, not through takePage, so the completion hook does not run.
    const std::int64_t ms =
        startedAt_ ? std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - *startedAt_).count() : 0;
    result_.setState(ResultState{ResultState::Complete{grid_.rowCount(), true, std::max<std::int64_t>(ms, 0), tag}});
}

void QueryPaging::needMoreRows() {
    if (result_.tail() || !result_.resultID() || result_.fetching()) return;
    const bool running = result_.state() && result_.state()->isRunning();
    // With 500 rows in the grid and 500 buffered, a finished result has nothing left to read,
    // while a running one may still gain rows.
    if (grid_.rowCount() >= result_.bufferedRows() && !running) return;
    result_.setFetching(true);
    // QCoro starts the coroutine at once and lets it go on after this task object is dropped. It
    // runs up to its first await within this call, so it may use the pointer there unchecked.
    auto fetching = fetchMore(QPointer<QueryPaging>(this), *result_.resultID());
}

QCoro::Task<> QueryPaging::fetchMore(QPointer<QueryPaging> paging, Uuid id) {
    QPointer<QueryPaging> weak = paging;
    QueryPagingFetchMark mark{paging, [weak] { weak->result_.setFetching(false); }};
    const std::int64_t offset = paging->grid_.rowCount();
    const ClientCalls calls = paging->calls_;
    auto read = [id, offset](TolvanDatabaseClient& c) { return c.resultPage(id, offset, kPageSize); };
    auto answer = co_await calls.run(std::move(read));
    if (!paging) co_return;
    if (!answer) {
        paging->pageReleased(answer.error(), id);
        co_return;
    }
    // An answer for a result the card no longer shows is dropped.
    if (paging->result_.resultID() == id) paging->takePage(*answer, false);
}

bool QueryPaging::reachEnd() {
    // The rows of a finished result all take their place in the grid, not
    // read yet, so the last one is one key or one drag away; the box reads
    // any page by its offset once the view comes near it.
    if (!result_.hasLiveResult() || !result_.state() || !result_.state()->complete() || grid_.columns.empty())
        return false;
    // With 500 rows in the grid and 1200 buffered, 700 unread rows are added; a second call finds
    // none missing and returns false.
    const std::int64_t missing = result_.bufferedRows() - grid_.rowCount();
    if (missing <= 0) return false;
    changeGrid(GridChange::Appended, [missing](GridData& grid) {
        grid.appendUnread(missing);
        return true;
    });
    return true;
}

void QueryPaging::freePageRead() {
    // The slot passes straight to the oldest waiting read, so no read that
    // comes meanwhile can take it.
    if (pageWaiters_.empty()) {
        // pageReads_ drops only when nobody waits. On a handover it stays the same, because the
        // woken read takes over the slot without counting itself again.
        --pageReads_;
        return;
    }
    const auto wake = pageWaiters_.front();
    pageWaiters_.erase(pageWaiters_.begin());
    wake->fire(true);
}

// `range` is half open: 1000 to 1500 is read as offset 1000, limit 500. Each path that holds a
// slot and finds the card alive must call freePageRead exactly once, or the waiting reads are
// never woken.
QCoro::Task<std::expected<GridPage, APIError>> QueryPaging::fetchPage(GridRows::Range range) {
    if (result_.tail() || !result_.resultID()) co_return std::unexpected(queryPagingReleased());
    QPointer<QueryPaging> self(this);
    const Uuid id = *result_.resultID();
    if (pageReads_ >= kMaxPageReads) {
        const auto wake = Wakeup<bool>::make();
        pageWaiters_.push_back(wake);
        // Woken with the slot of a read that ended.
        const bool go = co_await *wake;
        if (!self || !go) co_return std::unexpected(APIError(std::string(cancelledCode), "The card was closed."));
        // While it waited the grid may have scrolled on or shown another
        // result: a page no longer near the visible rows is not read.
        const auto wanted =
            grid_.rows.missingRanges(paging_.visible.start, paging_.visible.end, GridData::kFetchMargin);
        const bool stillWanted = std::any_of(wanted.begin(), wanted.end(), [&range](const GridRows::Range& r) {
            return r.start == range.start && r.end == range.end;
        });
        if (result_.resultID() != id || result_.tail() || !stillWanted) {
            // This read already owns the slot it was woken with, so it must pass it on even though
            // it sends nothing.
            freePageRead();
            co_return std::unexpected(APIError(std::string(cancelledCode), "The page is no longer shown."));
        }
    } else {
        ++pageReads_;
    }
    const ClientCalls calls = calls_;
    auto read = [id, start = range.start, limit = range.end - range.start](TolvanDatabaseClient& c) {
        return c.resultPage(id, start, limit);
    };
    auto answer = co_await calls.run(std::move(read));
    if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), "The card was closed."));
    freePageRead();
    if (!answer) {
        pageReleased(answer.error(), id);
        co_return std::unexpected(answer.error());
    }
    GridPage page;
    page.rows = editor_.writer().overlaySaved(std::move(answer->rows), range.start);
    page.clipped = std::move(answer->clipped);
    co_return page;
}

// Runs the statement again through the client's tail call, with the same placeholder values. The
// result id is kept, so the way back can still read the first page from the buffer.
QCoro::Task<> QueryPaging::loadTail() {
    if (!result_.readsAgain()) co_return;
    QPointer<QueryPaging> self(this);
    auto again = [self] { return queryPagingTail(self); };
    if (hooks_.askFirst(QStringLiteral("the last rows"), std::move(again))) co_return;
    // Two marks taken before the await: the serial tells of a newer tail or first-rows read, the
    // generation of a new run.
    const std::uint64_t generation = result_.generation();
    const std::uint64_t serial = ++tailSerial_;
    result_.setLoadingTail(true);
    QueryRequest request;
    request.sql = result_.ran()->sql;
    request.limit = kPageSize;
    request.params = result_.ran()->params;
    auto read = [id = connectionId_, request](TolvanDatabaseClient& c) { return c.tail(id, request); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || serial != tailSerial_) co_return;  // a newer tail or first rows owns `loadingTail`
    result_.setLoadingTail(false);
    if (generation != result_.generation()) co_return;
    if (!answer) {
        if (!ClientCalls::isCancelled(answer.error())) result_.setError(answer.error());
        co_return;
    }
    // The box sends a tail's cells whole; a cut one it lists anyway is marked
    // as cut, by its place in the grid, so it never passes for the value.
    std::vector<CellRef> clipped = answer->clipped.value_or(std::vector<CellRef>{});
    // Turns places in the whole result into places in this grid: with firstRow 9500, a cut cell in
    // row 9512 becomes row 12.
    for (CellRef& ref : clipped) ref.row -= answer->firstRow;
    GridData grid(answer->columns, answer->rows, clipped);
    grid.rowOffset = answer->firstRow;
    // Moves the answer away, so the grid has to be built from it first; the tail is set before
    // newGrid so that gridChanged listeners already see it.
    result_.setTail(std::move(*answer));
    newGrid(std::move(grid));
}

QCoro::Task<std::expected<std::optional<std::string>, APIError>> QueryPaging::wholeCell(std::int64_t row,
                                                                                        std::int64_t column) {
    const std::optional<Uuid> id = result_.resultID();
    if (!id || result_.tail()) co_return std::unexpected(queryPagingReleased());
    QPointer<QueryPaging> self(this);
    // `row` counts within the grid, while the box counts over the whole result, so the grid's
    // offset is added.
    auto read = [id = *id, row = grid_.rowOffset + row, column](TolvanDatabaseClient& c) {
        return c.resultCell(id, row, column);
    };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), "The card was closed."));
    if (!answer) {
        pageReleased(answer.error(), *id);
        co_return std::unexpected(answer.error());
    }
    co_return std::move(answer->value);
}

QCoro::Task<> QueryPaging::backToFirstRows() {
    QPointer<QueryPaging> self(this);
    auto again = [self] { return queryPagingFirstRows(self); };
    if (hooks_.askFirst(QStringLiteral("the first rows"), std::move(again))) co_return;
    if (!result_.resultID()) {
        if (result_.ran()) {
            const QueryRan again = *result_.ran();
            co_await hooks_.readAgain(again);
        }
        co_return;
    }
    const Uuid id = *result_.resultID();
    const std::uint64_t generation = result_.generation();
    // A tail still on its way is no longer wanted.
    const std::uint64_t serial = ++tailSerial_;
    result_.setLoadingTail(false);
    auto read = [id](TolvanDatabaseClient& c) { return c.resultPage(id, 0, kPageSize); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || generation != result_.generation() || serial != tailSerial_) co_return;
    if (!answer) {
        pageReleased(answer.error(), id);
        co_return;
    }
    // A cancel clears the result id without starting a new generation, so the test above does not
    // catch it.
    if (result_.resultID() != id) co_return;
    // Cleared before the new grid is announced, because needMoreRows and fetchPage refuse to read
    // while a tail is set.
    result_.setTail(std::nullopt);
    newGrid(GridData(answer->columns, answer->rows, answer->clipped));
    result_.setBufferedRows(answer->bufferedRows);
    result_.setState(answer->state);
}

}  // namespace tolvan::ui
