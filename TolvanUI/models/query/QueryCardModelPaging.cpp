// Reading a result beyond its first page: the next rows when the grid nears
// its end, dropped pages fetched again (at most six reads at a time, a
// queued one checked once more before it goes out), the last rows of a
// result run to its end and the way back to the first rows, the re-runs that
// only read, and cancel.
#include "TolvanUI/models/query/QueryCardModel.h"

#include <algorithm>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {
namespace {

APIError queryPagingReleased() { return APIError("not_found", QueryCardModel::kReleasedMessage); }

QCoro::Task<> queryPagingTail(QPointer<QueryCardModel> model) {
    if (model) co_await model->loadTail();
}

QCoro::Task<> queryPagingFirstRows(QPointer<QueryCardModel> model) {
    if (model) co_await model->backToFirstRows();
}

// Clears `fetching` on every way out, unless the card is gone.
struct QueryPagingFetchMark {
    QPointer<QueryCardModel> model;
    std::function<void()> clear;
    ~QueryPagingFetchMark() {
        if (model) clear();
    }
};

}  // namespace

void QueryCardModel::needMoreRows() {
    if (tail_ || !resultID_ || fetching_) return;
    const bool running = state_ && state_->isRunning();
    if (grid_.rowCount() >= bufferedRows_ && !running) return;
    setFetching(true);
    auto fetching = fetchMore(QPointer<QueryCardModel>(this), *resultID_);
}

QCoro::Task<> QueryCardModel::fetchMore(QPointer<QueryCardModel> model, Uuid id) {
    QPointer<QueryCardModel> weak = model;
    QueryPagingFetchMark mark{model, [weak] { weak->setFetching(false); }};
    const std::int64_t offset = model->grid_.rowCount();
    const ClientCalls calls = model->calls_;
    auto read = [id, offset](TolvanClient& c) { return c.resultPage(id, offset, kPageSize); };
    auto answer = co_await calls.run(std::move(read));
    if (!model) co_return;
    if (!answer) {
        model->pageReleased(answer.error(), id);
        co_return;
    }
    // An answer for a result the card no longer shows is dropped.
    if (model->resultID_ == id) model->takePage(*answer, false);
}

bool QueryCardModel::reachEnd() {
    // The rows of a finished result all take their place in the grid, not
    // read yet, so the last one is one key or one drag away; the box reads
    // any page by its offset once the view comes near it.
    if (!hasLiveResult() || !state_ || !state_->complete() || grid_.columns.empty()) return false;
    const std::int64_t missing = bufferedRows_ - grid_.rowCount();
    if (missing <= 0) return false;
    changeGrid(GridChange::Appended, [missing](GridData& grid) {
        grid.appendUnread(missing);
        return true;
    });
    return true;
}

void QueryCardModel::freePageRead() {
    // The slot passes straight to the oldest waiting read, so no read that
    // comes meanwhile can take it.
    if (pageWaiters_.empty()) {
        --pageReads_;
        return;
    }
    const auto wake = pageWaiters_.front();
    pageWaiters_.erase(pageWaiters_.begin());
    wake->fire(true);
}

QCoro::Task<std::expected<GridPage, APIError>> QueryCardModel::fetchPage(GridRows::Range range) {
    if (tail_ || !resultID_) co_return std::unexpected(queryPagingReleased());
    QPointer<QueryCardModel> self(this);
    const Uuid id = *resultID_;
    if (pageReads_ >= kMaxPageReads) {
        const auto wake = Wakeup<bool>::make();
        pageWaiters_.push_back(wake);
        // Woken with the slot of a read that ended.
        const bool go = co_await *wake;
        if (!self || !go) co_return std::unexpected(APIError("cancelled", "The card was closed."));
        // While it waited the grid may have scrolled on or shown another
        // result: a page no longer near the visible rows is not read.
        const auto wanted = grid_.rows.missingRanges(paging_.visible.start, paging_.visible.end, GridData::kFetchMargin);
        const bool stillWanted = std::any_of(wanted.begin(), wanted.end(), [&range](const GridRows::Range& r) {
            return r.start == range.start && r.end == range.end;
        });
        if (resultID_ != id || tail_ || !stillWanted) {
            freePageRead();
            co_return std::unexpected(APIError("cancelled", "The page is no longer shown."));
        }
    } else {
        ++pageReads_;
    }
    const ClientCalls calls = calls_;
    auto read = [id, start = range.start, limit = range.end - range.start](TolvanClient& c) {
        return c.resultPage(id, start, limit);
    };
    auto answer = co_await calls.run(std::move(read));
    if (!self) co_return std::unexpected(APIError("cancelled", "The card was closed."));
    freePageRead();
    if (!answer) {
        pageReleased(answer.error(), id);
        co_return std::unexpected(answer.error());
    }
    GridPage page;
    page.rows = editor_->overlaySaved(std::move(answer->rows), range.start);
    page.clipped = std::move(answer->clipped);
    co_return page;
}

QCoro::Task<> QueryCardModel::loadTail() {
    if (!ran_) co_return;
    if (askFirst(QStringLiteral("the last rows"), queryPagingTail)) co_return;
    QPointer<QueryCardModel> self(this);
    const std::uint64_t generation = runGeneration_;
    const std::uint64_t serial = ++tailSerial_;
    setLoadingTail(true);
    QueryRequest request;
    request.sql = ran_->sql;
    request.limit = kPageSize;
    request.params = ran_->params;
    auto read = [id = connectionId_, request](TolvanClient& c) { return c.tail(id, request); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || serial != tailSerial_) co_return;  // a newer tail or first rows owns `loadingTail`
    setLoadingTail(false);
    if (generation != runGeneration_) co_return;
    if (!answer) {
        if (!ClientCalls::isCancelled(answer.error())) setError(answer.error());
        co_return;
    }
    GridData grid(answer->columns, answer->rows, {});
    grid.rowOffset = answer->firstRow;
    setTail(std::move(*answer));
    newGrid(std::move(grid));
}

QCoro::Task<> QueryCardModel::backToFirstRows() {
    if (askFirst(QStringLiteral("the first rows"), queryPagingFirstRows)) co_return;
    if (!resultID_) {
        if (ran_) {
            const Ran again = *ran_;
            co_await run(again.sql, again.params, again.maxRows, WriteRun{}, true);
        }
        co_return;
    }
    QPointer<QueryCardModel> self(this);
    const Uuid id = *resultID_;
    const std::uint64_t generation = runGeneration_;
    // A tail still on its way is no longer wanted.
    const std::uint64_t serial = ++tailSerial_;
    setLoadingTail(false);
    auto read = [id](TolvanClient& c) { return c.resultPage(id, 0, kPageSize); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || generation != runGeneration_ || serial != tailSerial_) co_return;
    if (!answer) {
        pageReleased(answer.error(), id);
        co_return;
    }
    if (resultID_ != id) co_return;
    setTail(std::nullopt);
    newGrid(GridData(answer->columns, answer->rows, answer->clipped));
    setBufferedRows(answer->bufferedRows);
    setState(answer->state);
}

std::int64_t QueryCardModel::loadUpToCap(std::int64_t bufferedRows) {
    const std::int64_t rows = std::max<std::int64_t>(bufferedRows, 1);
    return rows > kMaxRowCap / 10 ? kMaxRowCap : rows * 10;
}

QCoro::Task<> QueryCardModel::loadUpTo() {
    if (!ran_) co_return;
    const Ran again = *ran_;
    co_await run(again.sql, again.params, loadUpToCap(bufferedRows_), WriteRun{}, true);
}

QCoro::Task<> QueryCardModel::runAgain() {
    if (!ran_) co_return;
    const Ran again = *ran_;
    co_await run(again.sql, again.params, again.maxRows, WriteRun{}, true);
}

void QueryCardModel::cancel() {
    if (!resultID_) {
        // The run has not answered yet: it ends here, and its first page is
        // released when it comes.
        if (starting_) {
            ++runGeneration_;
            setStarting(false);
            closeAsCancelled("cancelled");
        }
        return;
    }
    const Uuid id = *resultID_;
    const std::uint64_t generation = runGeneration_;
    setResultID(std::nullopt);
    watcher_.cancel();
    QPointer<QueryCardModel> weak(this);
    const ClientCalls calls = calls_;
    TaskHandle<>::start([weak, calls, id, generation](CancelToken) -> QCoro::Task<> {
        auto release = [id](TolvanClient& c) { c.releaseResult(id); };
        co_await calls.run(std::move(release));
        // Closed whether or not the box took the release, unless a newer run
        // owns the state now.
        if (weak && weak->runGeneration_ == generation && weak->state_ && weak->state_->isRunning())
            weak->closeAsCancelled("cancelled");
    });
}

}  // namespace tolvan::ui
