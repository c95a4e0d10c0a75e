// The table card's reads from the box: pages (fresh and continuing), the row
// count, pages fetched again after the grid dropped them, reloads and sorts.
#include "TolvanUI/models/table/TableCardModel.h"

#include <QUuid>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {
namespace {

// `after` and an offset past the first row go on from the grid's end; every
// other position starts the grid over.
bool tableLoadContinues(const BrowsePosition& position) {
    if (std::holds_alternative<BrowsePosition::After>(position.value)) return true;
    if (const auto* offset = std::get_if<BrowsePosition::Offset>(&position.value)) return offset->offset >= 1;
    return false;
}

}  // namespace

BrowseRequest TableCardModel::request(BrowsePosition position, std::int64_t limit) const {
    BrowseRequest request;
    request.schema = table_.schema;
    request.table = table_.name;
    request.sort = sort_;
    request.filters = filters_;
    request.page = std::move(position);
    request.limit = limit;
    return request;
}

void TableCardModel::startLoad(BrowsePosition position) { auto loading = load(std::move(position)); }

void TableCardModel::startReload() { auto reloading = reload(); }

QCoro::Task<> TableCardModel::loadLater(QPointer<TableCardModel> model, BrowsePosition position) {
    if (model) co_await model->load(std::move(position));
}

QCoro::Task<> TableCardModel::sortLater(QPointer<TableCardModel> model, std::string column) {
    if (model) model->sort(column);
    co_return;
}

QCoro::Task<> TableCardModel::load(BrowsePosition position) {
    const bool continuing = tableLoadContinues(position);
    if (continuing) {
        // Never two continuing loads, and none across a fresh one.
        if (loading_) co_return;
    } else {
        if (!editor_->edits().isEmpty()) {
            QPointer<TableCardModel> weak(this);
            editor_->setAsking(GridEditor::Ask{QUuid::createUuid(),
                                               QStringLiteral("reloading ") + QString::fromStdString(table_.name),
                                               [weak, position] { return loadLater(weak, position); }});
            co_return;
        }
        ++generation_;
    }
    QPointer<TableCardModel> self(this);
    const std::uint64_t generation = generation_;
    setLoading(true);
    auto browse = [id = connectionId_, request = request(position, kPageSize)](TolvanClient& c) {
        return c.browse(id, request);
    };
    auto answer = co_await calls_.run(std::move(browse));
    // A newer fresh load owns `loading` and the grid now.
    if (!self || generation_ != generation) co_return;
    setLoading(false);
    if (!answer) {
        setError(answer.error());
        co_return;
    }
    applyPage(*answer, position, !continuing);
}

void TableCardModel::applyPage(const BrowsePage& page, const BrowsePosition& position, bool fresh) {
    setError(std::nullopt);
    setDurationMs(page.durationMs);
    if (fresh) {
        positions_ = {{0, position}};
        grid_ = GridData(page.columns, page.rows, page.clipped);
        if (const auto* at = std::get_if<BrowsePosition::Offset>(&position.value)) grid_.rowOffset = at->offset;
        Q_EMIT gridChanged(GridChange::New);
        const DBAccess access = accessOf_(connectionId_);
        std::optional<GridEditor::Target> target;
        if (access != DBAccess::ReadOnly)
            target = EditTarget::make(table_, page.columns, dialectOf_(connectionId_).family);
        editor_->reset(std::move(target), access);
    } else {
        const std::int64_t base = grid_.rowCount();
        positions_[base] = position;
        changeGrid(GridChange::Appended, [&](GridData& grid) {
            grid.appendPage(page.rows, page.clipped, base);
            return true;
        });
    }
    setNext(page.next);
    numberFromTheEnd();
    if (countedFilters_ && *countedFilters_ == filters_) return;
    if (std::holds_alternative<BrowsePosition::First>(position.value) && !page.next) {
        // The whole table fits in this page: its rows are the count.
        forgetCounts();
        setCount(RowCount{static_cast<std::int64_t>(page.rows.size()), true, 0}, false, filters_);
        return;
    }
    startCount();
}

void TableCardModel::startCount() { auto counting = count(); }

void TableCardModel::forgetCounts() {
    ++countSerial_;
    setCount(total_, false, countedFilters_);
    // Waiting counts see the newer serial and give up.
    for (const auto& wake : std::exchange(countWaiters_, {})) wake->fire(false);
}

void TableCardModel::freeCountSlot() {
    --countsInFlight_;
    for (const auto& wake : std::exchange(countWaiters_, {})) wake->fire(true);
}

QCoro::Task<> TableCardModel::count() {
    QPointer<TableCardModel> self(this);
    const std::vector<Filter> filters = filters_;
    const std::uint64_t serial = ++countSerial_;
    setCount(std::nullopt, true, filters);
    // A count already sent cannot be called back, so a new one waits for a
    // free slot; by then a newer count may have made it pointless.
    while (countsInFlight_ >= kMaxCounts) {
        const auto wake = Wakeup<bool>::make();
        countWaiters_.push_back(wake);
        co_await *wake;
        if (!self || serial != countSerial_) co_return;
    }
    ++countsInFlight_;
    BrowseRequest asked = request(BrowsePosition::first(), kPageSize);
    asked.sort.reset();
    asked.filters = filters;
    auto rows = [id = connectionId_, asked](TolvanClient& c) { return c.count(id, asked); };
    auto answer = co_await calls_.run(std::move(rows));
    if (!self) co_return;
    freeCountSlot();
    // Only the newest count, for the filters of this moment, is shown.
    if (serial != countSerial_ || filters_ != filters) co_return;
    // A failed count shows nothing and is not tried again until the
    // filters change or the table is reloaded.
    setCount(answer ? std::optional(*answer) : std::nullopt, false, filters);
    numberFromTheEnd();
}

void TableCardModel::numberFromTheEnd() {
    if (positions_.size() != 1 || !std::holds_alternative<BrowsePosition::Last>(positions_.begin()->second.value))
        return;
    if (!total_ || !total_->exact || countedFilters_ != filters_ || total_->rows < grid_.rowCount()) return;
    const std::int64_t offset = total_->rows - grid_.rowCount();
    if (grid_.rowOffset == offset) return;
    changeGrid(GridChange::Filled, [offset](GridData& grid) {
        grid.rowOffset = offset;
        grid.version = GridData::nextStamp();
        return true;
    });
}

QCoro::Task<std::expected<GridPage, APIError>> TableCardModel::fetchPage(GridRows::Range range) {
    if (const auto at = positions_.find(range.start); at != positions_.end()) {
        auto browse = [id = connectionId_, request = request(at->second, range.end - range.start)](TolvanClient& c) {
            return c.browse(id, request);
        };
        // Nothing of the model is touched after the await: the paging code
        // checks the grid's identity before it puts the page in.
        auto answer = co_await calls_.run(std::move(browse));
        if (!answer) co_return std::unexpected(answer.error());
        GridPage page;
        page.rows = std::move(answer->rows);
        page.clipped = std::move(answer->clipped);
        for (CellRef& ref : page.clipped) ref.row += range.start;
        co_return page;
    }
    if (auto rows = editor_->writer().savedRows(range.start, range.end)) co_return GridPage{std::move(*rows), {}};
    co_return std::unexpected(APIError(std::string(notFoundCode), kUnknownPageText));
}

QCoro::Task<> TableCardModel::reload() {
    QPointer<TableCardModel> self(this);
    // The table may have been altered since its text was read.
    ddl_->forget();
    if (resolveTable_) {
        const ResolveTable resolve = resolveTable_;
        const std::optional<DBTable> found = co_await resolve();
        if (!self) co_return;
        if (found) {
            setTable(*found);
            resolveTable_ = nullptr;
        }
    }
    setCount(total_, counting_, std::nullopt);
    co_await load(BrowsePosition::first());
}

void TableCardModel::loadMore() {
    if (!next_ || loading_) return;
    startLoad(*next_);
}

void TableCardModel::sort(const std::string& column) {
    if (!editor_->edits().isEmpty()) {
        QPointer<TableCardModel> weak(this);
        editor_->setAsking(GridEditor::Ask{QUuid::createUuid(), QStringLiteral("sorting"),
                                           [weak, column] { return sortLater(weak, column); }});
        return;
    }
    std::optional<SortKey> next;
    if (!sort_ || sort_->column != column) next = SortKey{column, false};
    else if (!sort_->descending) next = SortKey{column, true};
    setSort(std::move(next));
}

}  // namespace tolvan::ui
