#pragma once
// A table card's reads from the box: pages (fresh and continuing), the row
// count beside them, pages fetched again after the grid dropped them,
// reloads and sorts, and the footer that tells of them. A fresh load (first,
// last, a new sort, a reload) replaces the card's grid and raises
// `generation`; answers of older loads are dropped. A count is keyed by its
// serial and its filters; at most four run at once and only the newest one
// clears `counting`. Dropped pages are fetched again from the positions they
// were first loaded from. Any load that would replace rows asks through the
// card's editor first while edits are staged. Part of the card's
// TableCardModel, whose table, filters, sort and grid it reads and writes,
// and reached through its loads(). GUI thread only; every coroutine checks
// this part, then the generation or serial, after each await.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/browse/BrowsePosition.h"
#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/browse/SortKey.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/query/GridRows.h"
#include "TolvanUI/models/grid/GridPage.h"

namespace tolvan {
struct BrowsePage;
struct BrowseRequest;
}  // namespace tolvan

namespace tolvan::ui {

class TableCardModel;
template <class T>
class Wakeup;

class TableLoads : public QObject {
    Q_OBJECT
public:
    // Finds the table of a stored card that was not found when it was
    // rebuilt; none while it is still missing.
    using ResolveTable = std::function<QCoro::Task<std::optional<DBTable>>()>;

    explicit TableLoads(TableCardModel& card);
    ~TableLoads() override;
    TableLoads(const TableLoads&) = delete;
    TableLoads& operator=(const TableLoads&) = delete;

    const std::optional<BrowsePosition>& next() const { return next_; }
    bool loading() const { return loading_; }
    const std::optional<APIError>& error() const { return error_; }
    const std::optional<std::int64_t>& durationMs() const { return durationMs_; }
    const std::optional<RowCount>& total() const { return total_; }
    bool counting() const { return counting_; }
    const std::optional<std::vector<Filter>>& countedFilters() const { return countedFilters_; }
    std::uint64_t generation() const { return generation_; }
    const std::map<std::int64_t, BrowsePosition>& positions() const { return positions_; }
    bool resolvesTable() const { return static_cast<bool>(resolveTable_); }
    void setResolveTable(ResolveTable resolve) { resolveTable_ = std::move(resolve); }

    // Loads one page: `after` and a positive `offset` continue the grid, every
    // other position replaces it (asking first while edits are staged).
    QCoro::Task<> load(BrowsePosition position);
    // Looks a missing table up again, forgets the count and loads the first page.
    QCoro::Task<> reload();
    // The page at `next`, unless there is none or a load runs.
    void loadMore();
    // Stores the sort and loads the first page, also for an equal value.
    void setSort(std::optional<SortKey> sort);
    // A header click on `column`: ascending, descending, unsorted.
    void sort(const std::string& column);
    // Counts the rows matching the filters of this moment.
    QCoro::Task<> count();
    // Whatever count runs now is no longer wanted.
    void forgetCounts();
    // The rows of a range the grid dropped, read again from the position
    // their page was first loaded from.
    QCoro::Task<std::expected<GridPage, APIError>> fetchPage(GridRows::Range range);

    // "500 of ~1,204,331 rows · 12 ms", numbers in the locale's grouping.
    QString footerText() const;

Q_SIGNALS:
    void nextChanged();
    void loadingChanged();
    void errorChanged();
    void durationChanged();
    // total, counting, countedFilters
    void countChanged();

private:
    BrowseRequest request(BrowsePosition position, std::int64_t limit) const;
    void setLoading(bool on);
    void setError(std::optional<APIError> error);
    void setDurationMs(std::optional<std::int64_t> ms);
    void setNext(std::optional<BrowsePosition> next);
    void setCount(std::optional<RowCount> total, bool counting, std::optional<std::vector<Filter>> counted);
    void startLoad(BrowsePosition position);
    static QCoro::Task<> loadLater(QPointer<TableLoads> loads, BrowsePosition position);
    static QCoro::Task<> sortLater(QPointer<TableLoads> loads, std::string column);
    void startCount();
    void freeCountSlot();
    void applyPage(const BrowsePage& page, const BrowsePosition& position, bool fresh);
    // Rows read from the table's end are numbered from its exact count, so
    // the last row shows the table's row count.
    void numberFromTheEnd();

    TableCardModel& card_;
    ResolveTable resolveTable_;
    std::optional<BrowsePosition> next_;
    bool loading_ = false;
    std::optional<APIError> error_;
    std::optional<std::int64_t> durationMs_;
    std::optional<RowCount> total_;
    bool counting_ = false;
    std::optional<std::vector<Filter>> countedFilters_;
    std::uint64_t generation_ = 0;
    std::uint64_t countSerial_ = 0;
    int countsInFlight_ = 0;
    std::vector<std::shared_ptr<Wakeup<bool>>> countWaiters_;
    std::map<std::int64_t, BrowsePosition> positions_;
};

}  // namespace tolvan::ui
