/*
 * Loads pages into the card's grid, counts the matching rows beside them, and handles sorts,
 * reloads and the footer. load() sends a browse request; applyPage() puts the answer in the grid,
 * records where the page began and starts a count unless one for the same filters is held. load()
 * and count() note their generation or serial before waiting and drop an answer that has been
 * overtaken. The recorded positions let fetchPage() ask again for a page the grid no longer holds.
 */
#include "TolvanUI/models/table/TableLoads.h"

#include <QLocale>
#include <QStringList>
#include <QUuid>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/Wakeup.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableDDLText.h"

namespace tolvan::ui {
namespace {

// `after` and an offset past the first row go on from the grid's end; every
// other position starts the grid over.
bool tableLoadContinues(const BrowsePosition& position) {
    if (std::holds_alternative<BrowsePosition::After>(position.value)) return true;
    if (const auto* offset = std::get_if<BrowsePosition::Offset>(&position.value)) return offset->offset >= 1;
    return false;
}

QString tableLoadsGrouped(std::int64_t n) { return QLocale().toString(static_cast<qint64>(n)); }

QString tableLoadsRows(std::int64_t n) { return n == 1 ? QStringLiteral("row") : QStringLiteral("rows"); }

}  // namespace

TableLoads::TableLoads(TableCardModel& card) : card_(card) {}

TableLoads::~TableLoads() {
    // Counts waiting for a slot end instead of waiting forever.
    for (const auto& wake : std::exchange(countWaiters_, {})) wake->fire(false);
}

// Sort and filters are read from the card at the time of the call, so a change to them must be
// stored there before the load starts.
BrowseRequest TableLoads::request(BrowsePosition position, std::int64_t limit) const {
    BrowseRequest request;
    request.schema = card_.table().schema;
    request.table = card_.table().name;
    request.sort = card_.sort();
    request.filters = card_.filters();
    request.page = std::move(position);
    request.limit = limit;
    return request;
}

void TableLoads::setLoading(bool on) {
    if (setIfChanged(this, loading_, on, &TableLoads::loadingChanged)) Q_EMIT card_.changed();
}

void TableLoads::setError(std::optional<APIError> error) {
    setIfChanged(this, error_, std::move(error), &TableLoads::errorChanged);
}

void TableLoads::setDurationMs(std::optional<std::int64_t> ms) {
    setIfChanged(this, durationMs_, ms, &TableLoads::durationChanged);
}

void TableLoads::setNext(std::optional<BrowsePosition> next) {
    setIfChanged(this, next_, std::move(next), &TableLoads::nextChanged);
}

void TableLoads::setCount(std::optional<RowCount> total, bool counting, std::optional<std::vector<Filter>> counted) {
    if (total_ == total && counting_ == counting && countedFilters_ == counted) return;
    total_ = std::move(total);
    counting_ = counting;
    countedFilters_ = std::move(counted);
    Q_EMIT countChanged();
}

// Dropping the returned task does not stop the coroutine; it runs on by itself, which is why
// load() guards itself with a QPointer.
void TableLoads::startLoad(BrowsePosition position) { auto loading = load(std::move(position)); }

QCoro::Task<> TableLoads::loadLater(QPointer<TableLoads> loads, BrowsePosition position) {
    if (loads) co_await loads->load(std::move(position));
}

QCoro::Task<> TableLoads::sortLater(QPointer<TableLoads> loads, std::string column) {
    if (loads) loads->sort(column);
    co_return;
}

QCoro::Task<> TableLoads::load(BrowsePosition position) {
    GridEditor& editor = card_.editor();
    const bool continuing = tableLoadContinues(position);
    if (continuing) {
        // Never two continuing loads, and none across a fresh one.
        if (loading_) co_return;
    } else {
        if (!editor.edits().isEmpty()) {
            // The question may be answered after this object is gone, so the retry holds a weak
            // pointer. The retry goes through load() again, which checks for staged edits once
            // more.
            QPointer<TableLoads> weak(this);
            editor.setAsking(GridEditor::Ask{QUuid::createUuid(),
                                             QStringLiteral("reloading ") + QString::fromStdString(card_.table().name),
                                             [weak, position] { return loadLater(weak, position); }});
            co_return;
        }
        // Raised before the request is sent, so pages still on their way for the old grid are
        // dropped. A continuing load keeps the number and is overtaken by any fresh load that
        // starts meanwhile.
        ++generation_;
    }
    QPointer<TableLoads> self(this);
    const std::uint64_t generation = generation_;
    setLoading(true);
    auto browse = [id = card_.connectionId(), request = request(position, TableCardModel::kPageSize)](
                      TolvanDatabaseClient& c) { return c.browse(id, request); };
    auto answer = co_await card_.calls().run(std::move(browse));
    // A newer fresh load owns `loading` and the grid now.
    if (!self || generation_ != generation) co_return;
    setLoading(false);
    if (!answer) {
        // The grid, the positions and next_ stay as they were, so after a failed continuing load
        // loadMore() asks for the same page again.
        setError(answer.error());
        co_return;
    }
    applyPage(*answer, position, !continuing);
}

void TableLoads::applyPage(const BrowsePage& page, const BrowsePosition& position, bool fresh) {
    setError(std::nullopt);
    setDurationMs(page.durationMs);
    if (fresh) {
        // Keys are the grid row at which each page starts. After a first page of 500 rows the next
        // page is stored under 500, and fetchPage() later looks it up by that number.
        positions_ = {{0, position}};
        card_.changeGrid(GridChange::New, [&](GridData& grid) {
            grid = GridData(page.columns, page.rows, page.clipped);
            if (const auto* at = std::get_if<BrowsePosition::Offset>(&position.value)) grid.rowOffset = at->offset;
            return true;
        });
        const DBAccess access = card_.access();
        std::optional<GridEditor::Target> target;
        if (access != DBAccess::ReadOnly)
            target = EditTarget::make(card_.table(), page.columns, card_.dialect().family);
        card_.editor().reset(std::move(target), access);
    } else {
        // Taken before the rows are appended: it is both the key of the new page and the base
        // handed on with its clipped cells.
        const std::int64_t base = card_.grid().rowCount();
        positions_[base] = position;
        card_.changeGrid(GridChange::Appended, [&](GridData& grid) {
            grid.appendPage(page.rows, page.clipped, base);
            return true;
        });
    }
    setNext(page.next);
    numberFromTheEnd();
    // A new sort or a further page does not change how many rows match, so the held count stays.
    // This also matches while that count is still running, which keeps each page from starting
    // another.
    if (countedFilters_ && *countedFilters_ == card_.filters()) return;
    // The serial is raised before the total is set, so a count still running cannot overwrite it
    // later. A first page of 42 rows with no next page gives an exact total of 42.
    if (std::holds_alternative<BrowsePosition::First>(position.value) && !page.next) {
        // The whole table fits in this page: its rows are the count.
        forgetCounts();
        setCount(RowCount{static_cast<std::int64_t>(page.rows.size()), true, 0}, false, card_.filters());
        return;
    }
    startCount();
}

void TableLoads::startCount() { auto counting = count(); }

void TableLoads::forgetCounts() {
    ++countSerial_;
    setCount(total_, false, countedFilters_);
    // Waiting counts see the newer serial and give up.
    for (const auto& wake : std::exchange(countWaiters_, {})) wake->fire(false);
}

void TableLoads::freeCountSlot() {
    --countsInFlight_;
    // All waiters wake, and those that find the slots taken again go back to waiting. The list is
    // swapped out first, so they add themselves to a new list and not to the one being walked.
    for (const auto& wake : std::exchange(countWaiters_, {})) wake->fire(true);
}

QCoro::Task<> TableLoads::count() {
    QPointer<TableLoads> self(this);
    const std::vector<Filter> filters = card_.filters();
    const std::uint64_t serial = ++countSerial_;
    // The filters are recorded before any waiting, so applyPage() sees that a count for them is
    // under way.
    setCount(std::nullopt, true, filters);
    // A count already sent cannot be called back, so a new one waits for a
    // free slot; by then a newer count may have made it pointless.
    while (countsInFlight_ >= TableCardModel::kMaxCounts) {
        const auto wake = Wakeup<bool>::make();
        countWaiters_.push_back(wake);
        co_await *wake;
        if (!self || serial != countSerial_) co_return;
    }
    ++countsInFlight_;
    BrowseRequest asked = request(BrowsePosition::first(), TableCardModel::kPageSize);
    // The order of rows has no bearing on their number, so the sort is left out of the count.
    asked.sort.reset();
    asked.filters = filters;
    auto rows = [id = card_.connectionId(), asked](TolvanDatabaseClient& c) { return c.count(id, asked); };
    auto answer = co_await card_.calls().run(std::move(rows));
    if (!self) co_return;
    // The slot is given back before the serial is checked, since an overtaken count held one too.
    // Returning earlier would use up slots until no count could start.
    freeCountSlot();
    // Only the newest count, for the filters of this moment, is shown.
    if (serial != countSerial_ || card_.filters() != filters) co_return;
    // A failed count shows nothing and is not tried again until the
    // filters change or the table is reloaded.
    setCount(answer ? std::optional(*answer) : std::nullopt, false, filters);
    numberFromTheEnd();
}

void TableLoads::numberFromTheEnd() {
    if (positions_.size() != 1 || !std::holds_alternative<BrowsePosition::Last>(positions_.begin()->second.value))
        return;
    const GridData& grid = card_.grid();
    // The offset is worked out only from an exact count for the current filters that covers the
    // loaded rows; a smaller total would make it negative. With 1,200 rows in total and 500
    // loaded, it is 700.
    if (!total_ || !total_->exact || countedFilters_ != card_.filters() || total_->rows < grid.rowCount()) return;
    const std::int64_t offset = total_->rows - grid.rowCount();
    if (grid.rowOffset == offset) return;
    card_.changeGrid(GridChange::Filled, [offset](GridData& grid) {
        grid.rowOffset = offset;
        grid.version = GridData::nextStamp();
        return true;
    });
}

QCoro::Task<std::expected<GridPage, APIError>> TableLoads::fetchPage(GridRows::Range range) {
    // The range must start where a page was loaded; a start inside a page finds no position and
    // falls through to the writer's saved rows.
    if (const auto at = positions_.find(range.start); at != positions_.end()) {
        auto browse = [id = card_.connectionId(), request = request(at->second, range.end - range.start)](
                          TolvanDatabaseClient& c) { return c.browse(id, request); };
        // Nothing of the card is touched after the await: the paging code
        // checks the grid's identity before it puts the page in.
        auto answer = co_await card_.calls().run(std::move(browse));
        if (!answer) co_return std::unexpected(answer.error());
        GridPage page;
        page.rows = std::move(answer->rows);
        page.clipped = std::move(answer->clipped);
        // Clipped cells come numbered from the start of the answer, while the grid counts from its
        // own first row. Row 3 of a page starting at 500 becomes 503.
        for (CellRef& ref : page.clipped) ref.row += range.start;
        co_return page;
    }
    if (auto rows = card_.editor().writer().savedRows(range.start, range.end)) co_return GridPage{std::move(*rows), {}};
    co_return std::unexpected(APIError(std::string(notFoundCode), TableCardModel::kUnknownPageText));
}

QCoro::Task<> TableLoads::reload() {
    QPointer<TableLoads> self(this);
    // The table may have been altered since its text was read.
    card_.ddl().forget();
    if (resolveTable_) {
        // The local copy lives as long as this coroutine, so the resolver survives the wait even
        // if the member is replaced meanwhile.
        const ResolveTable resolve = resolveTable_;
        const std::optional<DBTable> found = co_await resolve();
        if (!self) co_return;
        if (found) {
            card_.setTable(*found);
            resolveTable_ = nullptr;
        }
    }
    // Without counted filters applyPage() cannot match the old count and starts a new one. The old
    // total is still shown until then.
    setCount(total_, counting_, std::nullopt);
    co_await load(BrowsePosition::first());
}

void TableLoads::loadMore() {
    if (!next_ || loading_) return;
    startLoad(*next_);
}

void TableLoads::setSort(std::optional<SortKey> sort) {
    card_.setInitialSort(std::move(sort));
    startLoad(BrowsePosition::first());
}

void TableLoads::sort(const std::string& column) {
    GridEditor& editor = card_.editor();
    // Asked here and not left to load(), because setSort() stores the new sort before load() gets
    // to ask, and the card would then show a sort its rows do not have.
    if (!editor.edits().isEmpty()) {
        QPointer<TableLoads> weak(this);
        editor.setAsking(GridEditor::Ask{QUuid::createUuid(), QStringLiteral("sorting"),
                                         [weak, column] { return sortLater(weak, column); }});
        return;
    }
    const std::optional<SortKey>& sort = card_.sort();
    // Left empty when the column is already descending, which clears the sort. Another column
    // starts over at ascending.
    std::optional<SortKey> next;
    if (!sort || sort->column != column) next = SortKey{column, false};
    else if (!sort->descending) next = SortKey{column, true};
    setSort(std::move(next));
}

QString TableLoads::footerText() const {
    QStringList parts;
    const std::int64_t loaded = card_.grid().rowCount();
    if (!total_) {
        parts << tableLoadsGrouped(loaded) + QLatin1Char(' ') + tableLoadsRows(loaded) + QStringLiteral(" loaded");
        if (counting_) parts << QStringLiteral("counting…");
    } else if (total_->exact && total_->rows == loaded) {
        parts << tableLoadsGrouped(loaded) + QLatin1Char(' ') + tableLoadsRows(loaded);
    } else {
        parts << tableLoadsGrouped(loaded) + QStringLiteral(" of ") +
                     (total_->exact ? QString() : QStringLiteral("~")) + tableLoadsGrouped(total_->rows) +
                     QLatin1Char(' ') + tableLoadsRows(total_->rows);
    }
    if (durationMs_) parts << QString::number(*durationMs_) + QStringLiteral(" ms");
    if (!next_ && loaded > 0) parts << QStringLiteral("end");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace tolvan::ui
