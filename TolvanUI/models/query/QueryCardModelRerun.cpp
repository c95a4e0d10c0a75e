// The re-runs that only read (again as it ran, or with a higher row cap)
// and cancel: a run that has not answered yet ends at once, a live result is
// released on the box and closed as cancelled.
#include "TolvanUI/models/query/QueryCardModel.h"

#include <algorithm>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanUI/models/query/QueryPaging.h"

namespace tolvan::ui {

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
            result_->newGeneration();
            result_->setStarting(false);
            paging_->closeAsCancelled("cancelled");
        }
        return;
    }
    const Uuid id = *result_->resultID();
    const std::uint64_t generation = result_->generation();
    result_->setResultID(std::nullopt);
    paging_->stopWatching();
    QPointer<QueryCardModel> weak(this);
    const ClientCalls calls = calls_;
    TaskHandle<>::start([weak, calls, id, generation](CancelToken) -> QCoro::Task<> {
        auto release = [id](TolvanClient& c) { c.releaseResult(id); };
        co_await calls.run(std::move(release));
        // Closed whether or not the box took the release, unless a newer run
        // owns the state now.
        if (weak && weak->result_->generation() == generation && weak->result_->state() &&
            weak->result_->state()->isRunning())
            weak->paging_->closeAsCancelled("cancelled");
    });
}

}  // namespace tolvan::ui
