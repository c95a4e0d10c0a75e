// The writes of a grid's staged edits: the preview or direct write, the
// Apply of a preview, reading written rows back where the database cannot
// return them, and pairing the written rows with the grid's rows.

#include "TolvanUI/models/grid/GridWriter.h"

#include <QPointer>

#include "TolvanCore/client/TolvanDBWriteClient.h"
#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/write/WriteRequest.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

namespace {

// A read-back whose run never leaves "running" is given up after this many
// reads; the rows then show as typed.
constexpr int kGridEditorMaxPageReads = 50;

// A cancelled call is not shown as an error: it answers none, and failWrite() then clears the
// error text.
std::optional<QString> gridEditorFailure(const APIError& error) {
    if (ClientCalls::isCancelled(error)) return std::nullopt;
    return QString::fromStdString(error.message);
}

// Lets the box drop a result in a task of its own, so the caller does not wait and a failed
// release goes unreported.
void gridEditorRelease(const ClientCalls& calls, const Uuid& id) {
    auto body = [calls, id](CancelToken) -> QCoro::Task<> {
        auto release = [id](TolvanDatabaseClient& c) { c.releaseResult(id); };
        co_await calls.run(std::move(release));
    };
    TaskHandle<>::start(std::move(body));
}

}  // namespace

GridWriter::GridWriter(GridEditor& editor) : editor_(editor) {}

GridWriter::~GridWriter() = default;

void GridWriter::setSaving(bool saving) { setIfChanged(this, saving_, saving, &GridWriter::savingChanged); }
void GridWriter::setError(std::optional<QString> error) {
    setIfChanged(this, error_, std::move(error), &GridWriter::errorChanged);
}
void GridWriter::setSheet(std::optional<Sheet> sheet) {
    setIfChanged(this, sheet_, std::move(sheet), &GridWriter::sheetChanged);
}

void GridWriter::forget() {
    // Saved rows are keyed by grid row number, which means nothing once the rows are replaced.
    saved_.clear();
    setSheet(std::nullopt);
    setError(std::nullopt);
}

void GridWriter::clearError() { setError(std::nullopt); }

void GridWriter::closeSheet() {
    setSheet(std::nullopt);
    afterSave_ = nullptr;
}

// Captures what finishWrite() needs later, when the grid may be different. The typed rows are
// built only if a read-back plan could be made; without a target or a plan, the early returns
// leave them empty.
GridWriter::Shown GridWriter::makeShown(const GridData& grid) const {
    Shown shown;
    const GridEdits& edits = editor_.edits();
    const auto& wanted = editor_.target();
    shown.edits = edits;
    if (!wanted || !wanted->has_value()) return shown;
    const EditTarget& target = **wanted;
    shown.target = target;
    const TableWrite::RowSource rowOf = [&grid](std::int64_t row) { return grid.row(row); };
    shown.refetch = TableWrite::Refetch::make(target, edits, rowOf);
    if (!shown.refetch) return shown;
    const std::int64_t loadedRows = grid.rowCount();
    for (const auto& [number, cells] : edits.cells) {
        const Row* loaded = number < loadedRows ? grid.row(number) : nullptr;
        if (!loaded) continue;
        Row typed = *loaded;
        for (const auto& [column, edit] : cells) {
            // A DEFAULT cell keeps its loaded value here, since the database picks the new one and
            // it is not known yet.
            if (column < 0 || column >= static_cast<std::int64_t>(typed.size()) || edit.isDefault()) continue;
            typed[static_cast<std::size_t>(column)] = edit.text;
        }
        shown.typed.emplace(number, std::move(typed));
    }
    for (const GridEdits::RowEdits& newRow : edits.inserted) {
        // Each column starts as NULL, so columns that were not typed, or were set to DEFAULT, show
        // NULL if the row cannot be read back.
        Row typed(target.columns.size());
        for (const auto& [column, edit] : newRow) {
            if (column < 0 || column >= static_cast<std::int64_t>(typed.size()) || edit.isDefault()) continue;
            typed[static_cast<std::size_t>(column)] = edit.text;
        }
        shown.typedNew.push_back(std::move(typed));
    }
    return shown;
}

void GridWriter::showStatements(const GridData& grid) {
    auto built = editor_.statements(grid);
    if (!built) {
        setError(QString::fromStdString(built.error().reason));
        return;
    }
    // This sheet has no result, so apply() refuses it: it is for reading the statements only.
    setSheet(Sheet{QUuid::createUuid(), std::move(*built), std::nullopt, Shown{}});
    setError(std::nullopt);
}

QCoro::Task<> GridWriter::save() {
    if (!saveHandler_) {
        afterSave_ = nullptr;
        co_return;
    }
    QPointer<GridWriter> self(this);
    // The copy keeps the handler alive through the await, even if the member is replaced or the
    // writer is destroyed meanwhile.
    const Action handler = saveHandler_;
    co_await handler();
    if (!self) co_return;
    // The action waiting for the save must not run after a failed one.
    if (error_) afterSave_ = nullptr;
}

// Builds the statements, sends them once and acts on the answer: a preview opens the sheet for
// apply(), while an answer without one is a finished write and goes straight to finishWrite().
// `grid` is a reference and is read only before the first await.
QCoro::Task<> GridWriter::preview(const GridData& grid, ClientCalls calls, std::string connectionId, SaveHooks hooks) {
    // saving_ stays true until the answer is dealt with, so a second write cannot start in
    // between.
    if (editor_.edits().isEmpty() || saving_) co_return;
    auto built = editor_.statements(grid);
    if (!built) {
        setError(QString::fromStdString(built.error().reason));
        afterSave_ = nullptr;
        co_return;
    }
    // Everything the write needs from the grid is taken now: the grid may
    // change or go away while the box answers.
    Shown shown = makeShown(grid);
    const std::int64_t identity = grid.identity;
    setSaving(true);

    QPointer<GridWriter> self(this);
    // No preview id goes along here; apply() sends the same kind of request with one.
    const WriteRequest request{*built, std::nullopt};
    auto write = [connectionId, request](TolvanDBWriteClient& c) { return c.writeRows(connectionId, request); };
    auto answer = co_await calls.run(std::move(write));
    // The writer may have been destroyed during the await; after that no member may be touched.
    if (!self) co_return;
    if (!answer) {
        failWrite(answer.error());
        co_return;
    }
    setError(std::nullopt);
    if (!answer->preview) {
        // saving_ is still true here, so the read-back is covered by the guard as well.
        co_await finishWrite(calls, connectionId, std::move(*answer), std::move(shown), std::move(hooks), identity);
        if (!self) co_return;
        setSaving(false);
        co_return;
    }
    // Kept for apply(), which may run much later and must compare the grid with the one the
    // preview was built from.
    sheetIdentity_ = identity;
    setSheet(Sheet{QUuid::createUuid(), std::move(*built), std::move(*answer), std::move(shown)});
    setSaving(false);
}

// A refused write keeps the edits and drops what was to run after it.
void GridWriter::failWrite(const APIError& error) {
    setError(gridEditorFailure(error));
    afterSave_ = nullptr;
    setSaving(false);
}

QCoro::Task<> GridWriter::apply(ClientCalls calls, std::string connectionId, SaveHooks hooks) {
    // Only a sheet whose result carries a preview can be applied.
    if (!sheet_ || !sheet_->result || !sheet_->result->preview || saving_) co_return;
    // A copy, because the sheet may be closed or replaced while the write is under way.
    const Sheet sheet = *sheet_;
    const std::int64_t identity = sheetIdentity_;
    setSaving(true);

    QPointer<GridWriter> self(this);
    // The very statements that were previewed: the box refuses an apply
    // whose statements differ from its preview.
    const WriteRequest request{sheet.statements, sheet.result->preview->id};
    auto write = [connectionId, request](TolvanDBWriteClient& c) { return c.writeRows(connectionId, request); };
    auto answer = co_await calls.run(std::move(write));
    if (!self) co_return;
    // The sheet goes away on failure too, so another try starts with a new preview.
    setSheet(std::nullopt);
    if (!answer) {
        failWrite(answer.error());
        co_return;
    }
    setError(std::nullopt);
    co_await finishWrite(calls, connectionId, std::move(*answer), sheet.shown, std::move(hooks), identity);
    if (!self) co_return;
    setSaving(false);
}

// Runs after the write went through. It reads rows back if needed, pairs them with the staged
// rows, clears the written edits, hands the rows to the owner and then starts the waiting action.
QCoro::Task<> GridWriter::finishWrite(ClientCalls calls, std::string connectionId, WriteResult result, Shown shown,
                                      SaveHooks hooks, std::int64_t identity) {
    QPointer<GridWriter> self(this);
    // A failed read-back is not an error, as the write itself succeeded; makeWritten() falls back
    // to the typed rows.
    const std::optional<std::vector<Row>> refetched = co_await refetch(calls, connectionId, shown);
    if (!self) co_return;

    Written written = makeWritten(result, shown.edits, shown, refetched, shown.target ? &*shown.target : nullptr);
    written.changes = shown.edits.changeCount();
    // Only the edits this write carried are cleared.
    editor_.removeWritten(shown.edits);

    // Without a gridIdentity hook the grid counts as unchanged.
    if (hooks.gridIdentity && hooks.gridIdentity() != identity) {
        // The grid holds other rows now; the written row numbers would land
        // on the wrong rows, so the owner loads the table again instead.
        if (hooks.reload) hooks.reload();
    } else {
        // The owner must place the rows first, because its answer gives the new rows their
        // numbers: with a base of 200, two new rows are saved as 200 and 201.
        const std::int64_t base = hooks.onSaved ? hooks.onSaved(written) : 0;
        for (const auto& [number, values] : written.updated) saved_[number] = values;
        for (std::size_t j = 0; j < written.inserted.size(); ++j)
            saved_[base + static_cast<std::int64_t>(j)] = written.inserted[j];
    }
    // The exchange empties the member before the action starts, so it runs once and may itself set
    // a new one.
    if (Action after = std::exchange(afterSave_, nullptr)) {
        TaskHandle<>::start([after](CancelToken) { return after(); });
    }
    editor_.settle();
}

// Queries the written rows by the plan in `shown` and polls until the result is no longer running.
// Every failure answers none, and once a result id is known, each way out releases the result.
QCoro::Task<std::optional<std::vector<GridWriter::Row>>> GridWriter::refetch(ClientCalls calls,
                                                                             std::string connectionId, Shown shown) {
    if (!shown.refetch || !shown.refetch->sql) co_return std::nullopt;
    const TableWrite::Refetch& back = *shown.refetch;
    // One row is expected per key: two changed rows and one new row give a limit of 3.
    std::int64_t limit = static_cast<std::int64_t>(back.updated.size() + back.inserted.size());
    if (limit == 0) limit = 1;
    const QueryRequest request{*back.sql, std::nullopt, limit, back.params, std::nullopt};
    auto query = [connectionId, request](TolvanDatabaseClient& c) { return c.query(connectionId, request); };
    auto page = co_await calls.run(std::move(query));
    if (!page) co_return std::nullopt;
    ResultPage current = std::move(*page);
    for (int reads = 0; current.state.isRunning(); ++reads) {
        // The page that came with the query is not counted, so the limit allows this many further
        // reads.
        if (reads == kGridEditorMaxPageReads) {
            gridEditorRelease(calls, current.resultID);
            co_return std::nullopt;
        }
        // Each read asks for the whole result again from row 0, so the latest page replaces the
        // one before.
        auto read = [id = current.resultID, limit](TolvanDatabaseClient& c) { return c.resultPage(id, 0, limit); };
        auto next = co_await calls.run(std::move(read));
        if (!next) {
            gridEditorRelease(calls, current.resultID);
            co_return std::nullopt;
        }
        current = std::move(*next);
    }
    // The rows are already held in `current`, so the result can be released before its state is
    // checked.
    gridEditorRelease(calls, current.resultID);
    if (!current.state.complete()) co_return std::nullopt;
    std::vector<Row> rows = std::move(current.rows);
    for (const CellRef& ref : current.clipped) {
        const std::int64_t i = ref.row - current.offset;
        // A cut cell would be stored as if it were the full value. The emptied row counts as not
        // found in makeWritten(), which then uses the typed row.
        if (i >= 0 && i < static_cast<std::int64_t>(rows.size())) rows[static_cast<std::size_t>(i)].clear();
    }
    co_return rows;
}

// All or nothing over first up to but not including end: with 5, 6 and 8 saved, 5 to 7 gives two
// rows and 5 to 9 gives none. An empty range gives an empty list.
std::optional<std::vector<GridWriter::Row>> GridWriter::savedRows(std::int64_t first, std::int64_t end) const {
    std::vector<Row> out;
    for (std::int64_t n = first; n < end; ++n) {
        const auto it = saved_.find(n);
        if (it == saved_.end()) return std::nullopt;
        out.push_back(it->second);
    }
    return out;
}

std::vector<GridWriter::Row> GridWriter::overlaySaved(std::vector<Row> rows, std::int64_t first) const {
    if (saved_.empty()) return rows;
    const std::int64_t end = first + static_cast<std::int64_t>(rows.size());
    // Row numbers become positions in the page: with `first` 100, saved row 120 replaces entry 20.
    for (auto it = saved_.lower_bound(first); it != saved_.end() && it->first < end; ++it)
        rows[static_cast<std::size_t>(it->first - first)] = it->second;
    // Rows written past the page that follow it without a gap come along.
    std::int64_t next = end;
    // For a page that ends before 150 and saved rows 150, 151 and 153, the first two are appended
    // and the gap at 152 stops the loop.
    for (auto it = saved_.find(next); it != saved_.end(); it = saved_.find(++next)) rows.push_back(it->second);
    return rows;
}

// Statement results are matched by position: deletes first, then changed rows by ascending number,
// then new rows. With row 4 deleted, 7 and 9 changed and one new row, index 0 is the delete, 1 and
// 2 are rows 7 and 9, and 3 is the new row. For each row the returned values win, then those read
// back, then those typed.
GridWritten GridWriter::makeWritten(const WriteResult& result, const GridEdits& edits, const Shown& shown,
                                    const std::optional<std::vector<Row>>& refetched, const EditTarget* target) {
    Written written;
    auto returned = [&result](std::size_t j) -> const Row* {
        return j < result.rows.size() && !result.rows[j].empty() ? &result.rows[j].front() : nullptr;
    };
    // Finds a row by its key, not its position. An empty row counts as missing, which is how
    // refetch() marks rows with cut cells.
    auto readBack = [&](const std::vector<std::string>* key) -> const Row* {
        if (!shown.refetch || !refetched || !target || !key) return nullptr;
        const Row* row = TableWrite::Refetch::row(*key, *refetched, *target);
        return row && !row->empty() ? row : nullptr;
    };
    // An empty row stands for a deleted one.
    for (std::int64_t number : edits.deleted) written.updated[number] = {};
    std::size_t j = edits.deleted.size();
    for (const auto& [number, cells] : edits.cells) {
        // Edits in a deleted row take no index of their own, so `j` must not move for them.
        if (edits.deleted.contains(number)) continue;
        const Row* row = returned(j);
        if (!row && shown.refetch) {
            const auto key = shown.refetch->updated.find(number);
            row = readBack(key == shown.refetch->updated.end() ? nullptr : &key->second);
        }
        if (row) {
            written.updated[number] = *row;
        } else if (const auto typed = shown.typed.find(number); typed != shown.typed.end()) {
            written.updated[number] = typed->second;
        }
        // Moves on even if no values were found; otherwise the rows after it would take each
        // other's results.
        ++j;
    }
    for (std::size_t k = 0; k < edits.inserted.size(); ++k, ++j) {
        const Row* row = returned(j);
        if (!row && shown.refetch) {
            const auto key = shown.refetch->inserted.find(k);
            row = readBack(key == shown.refetch->inserted.end() ? nullptr : &key->second);
        }
        if (row) {
            written.inserted.push_back(*row);
        } else if (k < shown.typedNew.size()) {
            // Counted so that the owner can tell how many new rows show typed values instead of
            // the database's own.
            written.inserted.push_back(shown.typedNew[k]);
            ++written.asTyped;
        }
    }
    written.durationMs = result.durationMs;
    return written;
}

}  // namespace tolvan::ui
