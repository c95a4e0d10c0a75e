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
    if (result_->tail() || !result_->resultID() || result_->fetching()) return;
    const bool running = result_->state() && result_->state()->isRunning();
    if (grid_.rowCount() >= result_->bufferedRows() && !running) return;
    result_->setFetching(true);
    auto fetching = fetchMore(QPointer<QueryCardModel>(this), *result_->resultID());
}

QCoro::Task<> QueryCardModel::fetchMore(QPointer<QueryCardModel> model, Uuid id) {
    QPointer<QueryCardModel> weak = model;
    QueryPagingFetchMark mark{model, [weak] { weak->result_->setFetching(false); }};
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
    if (model->result_->resultID() == id) model->takePage(*answer, false);
}

bool QueryCardModel::reachEnd() {
    // The rows of a finished result all take their place in the grid, not
    // read yet, so the last one is one key or one drag away; the box reads
    // any page by its offset once the view comes near it.
    if (!result_->hasLiveResult() || !result_->state() || !result_->state()->complete() || grid_.columns.empty())
        return false;
    const std::int64_t missing = result_->bufferedRows() - grid_.rowCount();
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
    if (result_->tail() || !result_->resultID()) co_return std::unexpected(queryPagingReleased());
    QPointer<QueryCardModel> self(this);
    const Uuid id = *result_->resultID();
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
        if (result_->resultID() != id || result_->tail() || !stillWanted) {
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
    if (!result_->ran()) co_return;
    if (askFirst(QStringLiteral("the last rows"), queryPagingTail)) co_return;
    QPointer<QueryCardModel> self(this);
    const std::uint64_t generation = runGeneration_;
    const std::uint64_t serial = ++tailSerial_;
    result_->setLoadingTail(true);
    QueryRequest request;
    request.sql = result_->ran()->sql;
    request.limit = kPageSize;
    request.params = result_->ran()->params;
    auto read = [id = connectionId_, request](TolvanClient& c) { return c.tail(id, request); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || serial != tailSerial_) co_return;  // a newer tail or first rows owns `loadingTail`
    result_->setLoadingTail(false);
    if (generation != runGeneration_) co_return;
    if (!answer) {
        if (!ClientCalls::isCancelled(answer.error())) result_->setError(answer.error());
        co_return;
    }
    GridData grid(answer->columns, answer->rows, {});
    grid.rowOffset = answer->firstRow;
    result_->setTail(std::move(*answer));
    newGrid(std::move(grid));
}

QCoro::Task<> QueryCardModel::backToFirstRows() {
    if (askFirst(QStringLiteral("the first rows"), queryPagingFirstRows)) co_return;
    if (!result_->resultID()) {
        if (result_->ran()) {
            const Ran again = *result_->ran();
            co_await run(again.sql, again.params, again.maxRows, WriteRun{}, true);
        }
        co_return;
    }
    QPointer<QueryCardModel> self(this);
    const Uuid id = *result_->resultID();
    const std::uint64_t generation = runGeneration_;
    // A tail still on its way is no longer wanted.
    const std::uint64_t serial = ++tailSerial_;
    result_->setLoadingTail(false);
    auto read = [id](TolvanClient& c) { return c.resultPage(id, 0, kPageSize); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || generation != runGeneration_ || serial != tailSerial_) co_return;
    if (!answer) {
        pageReleased(answer.error(), id);
        co_return;
    }
    if (result_->resultID() != id) co_return;
    result_->setTail(std::nullopt);
    newGrid(GridData(answer->columns, answer->rows, answer->clipped));
    result_->setBufferedRows(answer->bufferedRows);
    result_->setState(answer->state);
}

std::int64_t QueryCardModel::loadUpToCap(std::int64_t bufferedRows) {
    const std::int64_t rows = std::max<std::int64_t>(bufferedRows, 1);
    return rows > kMaxRowCap / 10 ? kMaxRowCap : rows * 10;
}

QCoro::Task<> QueryCardModel::loadUpTo() {
    if (!result_->ran()) co_return;
    const Ran again = *result_->ran();
    co_await run(again.sql, again.params, loadUpToCap(result_->bufferedRows()), WriteRun{}, true);
}

QCoro::Task<> QueryCardModel::runAgain() {
    if (!result_->ran()) co_return;
    const Ran again = *result_->ran();
    co_await run(again.sql, again.params, again.maxRows, WriteRun{}, true);
}

void QueryCardModel::cancel() {
    if (!result_->resultID()) {
        // The run has not answered yet: it ends here, and its first page is
        // released when it comes.
        if (result_->starting()) {
            ++runGeneration_;
            result_->setStarting(false);
            closeAsCancelled("cancelled");
        }
        return;
    }
    const Uuid id = *result_->resultID();
    const std::uint64_t generation = runGeneration_;
    result_->setResultID(std::nullopt);
    watcher_.cancel();
    QPointer<QueryCardModel> weak(this);
    const ClientCalls calls = calls_;
    TaskHandle<>::start([weak, calls, id, generation](CancelToken) -> QCoro::Task<> {
        auto release = [id](TolvanClient& c) { c.releaseResult(id); };
        co_await calls.run(std::move(release));
        // Closed whether or not the box took the release, unless a newer run
        // owns the state now.
        if (weak && weak->runGeneration_ == generation && weak->result_->state() && weak->result_->state()->isRunning())
            weak->closeAsCancelled("cancelled");
    });
}

}  // namespace tolvan::ui
