#pragma once
// The rows of a query card's result as its grid sees them: the grid data and
// its paging bookkeeping, the pages that enter it (a run's first page, the
// next ones as the grid nears its end, dropped pages read again, at most six
// at a time, a queued read checked once more before it goes out), the
// watcher that follows a result the box still fills, the last rows of a
// result run to its end and the way back to the first rows, and the
// recognition of a result the box no longer holds. It sets the card's result
// holder and reads the card's connection; the card owns it and outlives it.
// GUI thread only; every coroutine checks this part, then the run's
// generation, the tail read or the result id, after each await.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridMemory.h"
#include "TolvanUI/models/grid/GridPaging.h"
#include "TolvanUI/models/grid/PagedGrid.h"
#include "TolvanUI/models/query/QueryRan.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan {
struct ResultPage;
}  // namespace tolvan

namespace tolvan::ui {

class GridEditor;
class QueryCardResult;
template <class T>
class Wakeup;

class QueryPaging : public QObject, public PagedGrid {
    Q_OBJECT
public:
    static constexpr std::int64_t kPageSize = 500;
    static constexpr int kMaxPageReads = 6;
    static constexpr const char* kReleasedMessage = "The result was released. Run the query again.";

    // What the card decides: whether to ask first over staged grid edits
    // (true: `again` runs once the user goes on), reading what ran again
    // when the box holds no result, and the steps once a result completes.
    struct Hooks {
        std::function<bool(const QString& what, std::function<QCoro::Task<>()> again)> askFirst;
        std::function<QCoro::Task<>(QueryRan ran)> readAgain;
        std::function<void(const ResultPage& page)> completed;
    };

    // `connectionId`, `result` and `editor` are the card's own.
    QueryPaging(ClientCalls calls, Clock& clock, const std::string& connectionId, QueryCardResult& result,
                GridEditor& editor, QObject* parent = nullptr);
    // The page reads still waiting for a slot are answered that the card closed.
    ~QueryPaging() override;
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    GridMemory& gridMemory() { return gridMemory_; }
    // The watcher that follows the current result; done once it ended.
    const TaskHandle<>& watcher() const { return watcher_; }

    // A grid of another result, announced as new.
    void newGrid(GridData grid);
    // Rows of a page into the grid, its buffered count and state; `fresh`
    // starts a new grid. A result that completes runs the completion steps once.
    void takePage(const ResultPage& page, bool fresh);
    void watchResult(const ResultPage& first);
    void stopWatching() { watcher_.cancel(); }
    // A read that failed because the box no longer holds the result marks it
    // released; other failures change nothing.
    void pageReleased(const APIError& failure, const Uuid& id);
    // A run starts now: a cancel says how long it ran.
    void startTiming() { startedAt_ = clock_.now(); }
    // Ends a running result with the rows it has, as cancelled, with the
    // time since the run started.
    void closeAsCancelled(const char* tag);
    // A tail or first rows still on its way is no longer wanted.
    void dropTailReads() { ++tailSerial_; }

    void needMoreRows();
    // Going to the end of a complete result (Ctrl+End, the scroll bar dragged
    // to its end): the grid spans every buffered row at once, instead of
    // growing a page at a time. False when there is nothing more to place.
    bool reachEnd();
    QCoro::Task<> loadTail();
    QCoro::Task<> backToFirstRows();
    // The whole text of a grid cell the box cut (none for NULL), read from
    // the result the box still holds; fails when it holds it no longer.
    QCoro::Task<std::expected<std::optional<std::string>, APIError>> wholeCell(std::int64_t row, std::int64_t column);

    // PagedGrid
    const GridData& grid() const override { return grid_; }
    void changeGrid(GridChange kind, const std::function<bool(GridData&)>& change) override;
    QCoro::Task<std::expected<GridPage, APIError>> fetchPage(GridRows::Range range) override;
    GridPaging& paging() override { return paging_; }
    bool canPage() const override;
    std::set<std::int64_t> protectedRows() const override;
    Clock& pagingClock() const override { return clock_; }
    QObject* pagingObject() override { return this; }

Q_SIGNALS:
    void gridChanged(GridChange kind);
    void watcherChanged();  // a new watcher started

private:
    static QCoro::Task<> fetchMore(QPointer<QueryPaging> paging, Uuid id);
    static QCoro::Task<> watch(QPointer<QueryPaging> paging, Uuid watched, CancelToken token);
    void freePageRead();

    ClientCalls calls_;
    Clock& clock_;
    const std::string& connectionId_;
    QueryCardResult& result_;
    GridEditor& editor_;
    Hooks hooks_;
    std::optional<Clock::Instant> startedAt_;
    GridData grid_;
    GridMemory gridMemory_;
    GridPaging paging_;
    TaskHandle<> watcher_;
    std::uint64_t tailSerial_ = 0;  // tail loads and first-rows reads; the newest wins
    int pageReads_ = 0;
    std::vector<std::shared_ptr<Wakeup<bool>>> pageWaiters_;
};

}  // namespace tolvan::ui
