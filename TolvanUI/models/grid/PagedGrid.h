#pragma once
// What a card model whose grid arrives page by page offers the paging rules:
// its grid data, a page fetch, the bookkeeping, whether it may page now and the
// rows that must stay in memory. `visibleChanged` is the one entry the grid
// view calls with the rows it shows: it drops pages far away and fetches the
// missing ones near, retrying a failed page a few times. Implemented by the
// table card and the query card models (which are QObjects). GUI thread only.

#include <cstdint>
#include <expected>
#include <functional>
#include <set>

#include <QCoroTask>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/query/GridRows.h"
#include "TolvanUI/models/grid/GridChange.h"
#include "TolvanUI/models/grid/GridPage.h"

class QObject;

namespace tolvan::ui {

class Clock;
class GridData;
struct GridPaging;

class PagedGrid {
public:
    virtual ~PagedGrid() = default;

    virtual const GridData& grid() const = 0;
    // Changes the grid in place and, when `change` answers true, announces it
    // as `kind`.
    virtual void changeGrid(GridChange kind, const std::function<bool(GridData&)>& change) = 0;
    // Exactly the rows of the range, or the failure.
    virtual QCoro::Task<std::expected<GridPage, APIError>> fetchPage(GridRows::Range range) = 0;
    virtual GridPaging& paging() = 0;
    virtual bool canPage() const = 0;
    // Rows with staged edits or deletions: never dropped.
    virtual std::set<std::int64_t> protectedRows() const = 0;
    // The clock the retry pause is measured and slept on.
    virtual Clock& pagingClock() const = 0;
    // The QObject this grid is part of (the card model itself), so that fetch
    // tasks can hold it weakly.
    virtual QObject* pagingObject() = 0;

    // The grid shows rows first..<end: updates the bookkeeping, drops far
    // pages and starts a fetch per missing page near them.
    void visibleChanged(std::int64_t first, std::int64_t end);

private:
    void startFetch(std::int64_t start, std::int64_t count);
    void scheduleRetry(std::int64_t start);
};

}  // namespace tolvan::ui
