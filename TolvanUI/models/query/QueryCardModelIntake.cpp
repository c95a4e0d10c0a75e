// Pages of a result entering the card: rows into the grid, the buffered
// count and the state, the completion steps once per result, the watcher
// that follows a result the box still fills, and the recognition of a result
// the box no longer holds.
#include "TolvanUI/models/query/QueryCardModel.h"

#include "TolvanCore/client/ErrorCodes.h"
#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryStatusLine.h"

namespace tolvan::ui {

void QueryCardModel::takePage(const ResultPage& page, bool fresh) {
    if (fresh || grid_.columns.empty()) {
        newGrid(GridData(page.columns, page.rows, page.clipped));
    } else if (page.offset == grid_.rowCount() && !page.rows.empty()) {
        // The box numbers clipped cells over the whole result, as the grid does.
        changeGrid(GridChange::Appended, [&page](GridData& grid) {
            grid.appendPage(page.rows, page.clipped, 0);
            return true;
        });
    }
    result_->setBufferedRows(page.bufferedRows);
    const bool wasComplete = result_->state() && result_->state()->complete();
    result_->setState(page.state);
    if (const auto* failed = page.state.failed()) result_->setError(failed->error);
    if (!wasComplete && page.state.complete()) completed(page);
}

void QueryCardModel::completed(const ResultPage& page) {
    if (result_->ran() && onRan_) onRan_(connectionId_, result_->ran()->sql);
    // A reading command that wrote nothing (a plain SELECT on a preview-first
    // connection) had nothing to roll back or apply: it counts as a read, so
    // the card shows a read's status and its rows may be edited. A write that
    // changed no rows stays a preview that has nothing to apply.
    if (result_->ranAs() == RanAs::Preview && page.preview && !page.preview->wrote && page.state.complete() &&
        QueryStatusLine::readsOnly(page.state.complete()->commandTag))
        result_->setRanAs(RanAs::Read);
    if (result_->ranAs() == RanAs::Preview && page.preview && result_->ran()) {
        const ResultState::Complete& done = *page.state.complete();
        const Ran& ran = *result_->ran();
        setPending(Pending{*page.preview, ran.sql, ran.params, done.commandTag, done.durationMs, runSource_});
    }
    const DBAccess access = this->access();
    // Edits staged meanwhile are never dropped by a completion.
    if (access != DBAccess::ReadOnly && result_->ranAs() != RanAs::Preview && !result_->tail() &&
        !grid_.columns.empty() && !hasStagedEdits())
        pointEditorAt(access);
}

void QueryCardModel::watchResult(const ResultPage& first) {
    watcher_.cancel();
    QPointer<QueryCardModel> weak(this);
    const Uuid watched = first.resultID;
    watcher_ = TaskHandle<>::start(
        [weak, watched](CancelToken token) -> QCoro::Task<> { return watch(weak, watched, token); });
    Q_EMIT watcherChanged();
}

QCoro::Task<> QueryCardModel::watch(QPointer<QueryCardModel> model, Uuid watched, CancelToken token) {
    for (;;) {
        if (!model || model->result_->resultID() != watched || !model->result_->state() ||
            !model->result_->state()->isRunning() || token.isCancelled())
            break;
        const std::int64_t offset = model->grid_.rowCount();
        const std::int64_t limit = offset == 0 ? kPageSize : 0;
        const std::int64_t bufferedBefore = model->result_->bufferedRows();
        const ClientCalls calls = model->calls_;
        Clock* clock = &model->clock_;
        const Clock::Instant asked = clock->now();
        auto read = [watched, offset, limit](TolvanClient& c) { return c.resultPage(watched, offset, limit); };
        auto answer = co_await calls.run(std::move(read));
        if (!model || model->result_->resultID() != watched || token.isCancelled()) break;
        if (!answer) {
            model->pageReleased(answer.error(), watched);
            break;
        }
        // The box answers at once when nothing changed only in odd cases (a
        // result just started, a clock step); a short pause keeps such
        // answers from turning into a busy loop.
        const bool unchanged =
            answer->state.isRunning() && answer->rows.empty() && answer->bufferedRows == bufferedBefore;
        model->takePage(*answer, model->grid_.rowCount() == 0);
        if (unchanged && clock->now() - asked < kQuietRunningWait) {
            if (!co_await clock->sleep(kQuietRunningWait, token)) break;
        }
    }
}

void QueryCardModel::pageReleased(const APIError& failure, const Uuid& id) {
    if (result_->resultID() != id) return;
    if (failure.code != notFoundCode) return;
    // The box no longer holds it, so nothing is released; the rows in memory stay.
    result_->setReleased(true);
    watcher_.cancel();
    result_->setResultID(std::nullopt);
    if (result_->state() && result_->state()->isRunning()) closeAsCancelled("");
}

void QueryCardModel::closeAsCancelled(const char* tag) {
    result_->setState(ResultState{ResultState::Complete{grid_.rowCount(), true, 0, tag}});
}

}  // namespace tolvan::ui
