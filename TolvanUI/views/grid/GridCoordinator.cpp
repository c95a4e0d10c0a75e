/*
 * Turns each call of update() into the smallest model announcement that fits: nothing, a row
 * range, all rows, or a rebuild of the columns. The model reads data_ and edits_ through pointers,
 * so those members change first and the announcement follows. Resizes, moves and selection
 * commands end in refreshRows(), which repaints, lays out the pinned overlays and saves the
 * arrangement through remember(). While columns are being rebuilt, restoring_ holds that saving
 * back, so the half-built state cannot overwrite what restoreMemory() is about to read. Three
 * column numberings meet here: visual position, logical section (0 is the row numbers) and data
 * index, which is logical minus 1.
 */
#include "TolvanUI/views/grid/GridCoordinator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTimer>

#include "TolvanUI/models/grid/GridColumnRules.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridMemory.h"
#include "TolvanUI/models/grid/GridScrollReport.h"
#include "TolvanUI/models/grid/GridTableModel.h"
#include "TolvanUI/views/grid/FrozenColumnsView.h"
#include "TolvanUI/views/grid/FrozenHeaderView.h"
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridEditing.h"
#include "TolvanUI/views/grid/GridFonts.h"
#include "TolvanUI/views/grid/GridHeaderView.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"

namespace tolvan::ui {

// cells_ is declared after the data, edits and range members, so those are already constructed
// when GridEditing receives this object.
GridCoordinator::GridCoordinator(GridView& view, GridTableView& table)
    : QObject(&view),
      view_(view),
      table_(&table),
      model_(new GridTableModel(this)),
      cells_(new GridEditing(*this, table)) {
    cells_->setParent(this);
    // The model keeps pointers to these two members rather than a copy, so both must stay in place
    // for its lifetime and be changed by assignment only.
    model_->bind(&data_, &edits_);
    // setModel() gives the table a new selection model, so it has to run before the
    // selectionChanged connection below, which would otherwise attach to the wrong object.
    table.setModel(model_);
    table.setCoordinator(this);
    frozen_ = new FrozenColumnsView(table, *this);
    frozenHeader_ = new FrozenHeaderView(table);

    QHeaderView* header = table.horizontalHeader();
    // Raising a too narrow column to the minimum emits sectionResized again, so this handler
    // re-enters once with the accepted size and then finishes the outer run.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Data columns keep at least 40 of width; the header's own floor is the row numbers' 30.
        if (logical > 0 && size < GridColumnRules::kMinWidth && table_)
            table_->horizontalHeader()->resizeSection(logical, static_cast<int>(GridColumnRules::kMinWidth));
        cells_->placeField();
        refreshRows();
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        cells_->placeField();
        refreshRows();
    });
    connect(table.gridHeader(), &GridHeaderView::columnClicked, this, &GridCoordinator::sortByColumn);
    // Emits even when the change came from the table itself, such as a click on a row, so
    // listeners need only the coordinator's signal.
    connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (frozen_) frozen_->update();
        remember();
        Q_EMIT selectionChanged();
    });
}

GridCoordinator::~GridCoordinator() = default;

// New rows come after the result's rows: with 100 result rows and 2 inserted ones the count is
// 102, and rows 100 and 101 are the new ones.
std::int64_t GridCoordinator::rowCount() const {
    return data_.rowCount() + static_cast<std::int64_t>(edits_.inserted.size());
}

int GridCoordinator::columnCount() const { return table_ ? table_->horizontalHeader()->count() : 0; }

// Goes from visual position to logical section to data index. If logical section 5 was dragged to
// position 3, dataColumn(3) returns 4.
std::optional<std::int64_t> GridCoordinator::dataColumn(int position) const {
    if (!table_ || position < 0 || position >= columnCount()) return std::nullopt;
    const int logical = table_->horizontalHeader()->logicalIndex(position);
    // The header can still have the previous result's sections while update() has already taken
    // the new data, so the section is checked against the columns as well.
    if (logical < 1 || static_cast<std::size_t>(logical - 1) >= data_.columns.size()) return std::nullopt;
    return logical - 1;
}

// The inverse of dataColumn(). A hidden column still has a position, so a result here does not
// mean the column is visible.
std::optional<int> GridCoordinator::position(std::int64_t index) const {
    if (!table_ || index < 0 || index + 1 >= columnCount()) return std::nullopt;
    return table_->horizontalHeader()->visualIndex(static_cast<int>(index + 1));
}

bool GridCoordinator::isColumnHidden(int position) const {
    if (!table_ || position < 0 || position >= columnCount()) return false;
    const QHeaderView* header = table_->horizontalHeader();
    return header->isSectionHidden(header->logicalIndex(position));
}

bool GridCoordinator::anyColumnHidden() const { return table_ && table_->horizontalHeader()->hiddenSectionCount() > 0; }

// The selection is a list of ranges in no fixed order that may meet the same row more than once,
// as with ranges over different columns, hence the sort and unique.
std::vector<std::int64_t> GridCoordinator::selectedRows() const {
    std::vector<std::int64_t> rows;
    if (!table_ || !table_->selectionModel()) return rows;
    for (const QItemSelectionRange& range : table_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool GridCoordinator::isEditable() const { return view_.isEditable(); }

bool GridCoordinator::canOpenReferences() const { return static_cast<bool>(view_.actions().onOpenReference); }

CellContent GridCoordinator::cellContent(std::int64_t row, std::int64_t index) const {
    return CellContent::of(data_, edits_, row, index);
}

bool GridCoordinator::canOpenReference(std::int64_t row, std::int64_t index) const {
    return CellContent::canOpenReference(data_, row, index, canOpenReferences());
}

// MARK: - Update

void GridCoordinator::update(const GridData& data, const std::optional<SortKey>& sort, const GridEdits& edits) {
    // The old state has to be captured before takeFrom() replaces it, since the choice between
    // growing, reloading and rebuilding compares old with new.
    if (!table_) return;
    const bool sameVersion = data.version == data_.version;
    if (edits != edits_) {
        const std::size_t oldNew = edits_.inserted.size();
        edits_ = edits;
        // With a new version the row count is about to change too, so the announcement is left to
        // the data branches below and only made here when the rows stay.
        if (sameVersion) {
            if (oldNew != edits_.inserted.size()) noteRowCount();
            // Rows of new rows shift when one in the middle goes.
            if (!edits_.inserted.empty()) model_->rowsChanged(data_.rowCount(), rowCount() - 1);
            refreshRows();
        }
    }

    std::vector<std::string> names;
    names.reserve(data.columns.size());
    for (const QueryResult::Column& column : data.columns) names.push_back(column.name);

    const std::int64_t oldVersion = data_.version;
    const std::int64_t oldIdentity = data_.identity;
    const std::int64_t oldOffset = data_.rowOffset;
    const std::int64_t oldCount = data_.rowCount();
    // Records which pages held rows before the takeover; compared afterwards, it shows which pages
    // arrived or were dropped.
    std::vector<bool> oldLoaded;
    oldLoaded.reserve(data_.rows.chunks.size());
    for (const GridRows::Chunk& chunk : data_.rows.chunks) oldLoaded.push_back(chunk.rows.has_value());
    // Every change of grid data takes a fresh version, so an equal version and
    // identity is the same rows: no copy when only the edits or the sort moved.
    if (!sameVersion || data.identity != data_.identity) data_.takeFrom(data);

    // Memory that belongs to another result is emptied before anything can restore from it. Data
    // without columns does not touch it, so an empty state in between keeps the arrangement.
    if (GridMemory* memory = view_.memory();
        memory && !data_.columns.empty() && (!memory->identity || *memory->identity != data_.identity))
        memory->reset(data_.identity);

    const bool equalVersions = oldVersion == data_.version;
    // Continued means the same result from the same offset with at least as many rows, so existing
    // row numbers still address the same rows. Going from 200 to 500 rows continues; a different
    // offset or a drop to 150 rows does not.
    const bool continued = equalVersions || (data_.identity == oldIdentity && data_.rowOffset == oldOffset &&
                                             data_.rowCount() >= oldCount);
    // The range and the in-place editor address cells by row and column, which would point at
    // unrelated values once the rows or columns are replaced.
    if (names != columnNames_ || !continued) {
        range_.clear();
        cells_->endEditing(false);
    }

    if (names == columnNames_) {
        if (!equalVersions) {
            if (continued) {
                // The model must know the new row count before rows past the old end can be
                // announced as changed.
                noteRowCount();
                // Announce only the pages whose presence changed and the rows
                // past the old end; a change in place (written rows) may touch any row.
                std::int64_t first = -1;
                std::int64_t last = -1;
                const auto& chunks = data_.rows.chunks;
                const bool sameLayout = oldLoaded.size() <= chunks.size();
                // Collects one span from the first to the last changed page. With pages of 100
                // rows, if the pages starting at 100 and 300 arrive, first is 100 and last is 399;
                // the unchanged page between them is announced too.
                for (std::size_t i = 0; sameLayout && i < oldLoaded.size(); ++i) {
                    if (oldLoaded[i] == chunks[i].rows.has_value()) continue;
                    if (first < 0) first = chunks[i].start;
                    last = chunks[i].start + chunks[i].count - 1;
                }
                const bool grew = data_.rowCount() > oldCount;
                // Growth extends the span to the end of the table, new rows included, because
                // inserted rows move down when the result grows. Growing from 300 to 400 rows with
                // 2 inserted gives first 300 and last 401.
                if (grew) {
                    first = first < 0 ? oldCount : std::min(first, oldCount);
                    last = rowCount() - 1;
                }
                // Without a changed page or growth first stays -1, so a new version then means
                // values changed in place and all rows are announced. The same happens when there
                // are fewer pages than before, as they cannot be compared one by one.
                if (sameLayout && first >= 0) model_->rowsChanged(first, last);
                else model_->allRowsChanged();
                refreshRows();
                // The end passed to widenColumns() is exclusive, hence last + 1.
                if (first >= 0) widenColumns(first, last + 1);
            } else {
                noteRowCount();
                model_->allRowsChanged();
                refreshRows();
                // New rows of the same columns (another page of a table read
                // afresh): their values may need more room too.
                widenColumns(0, data_.rowCount());
            }
            widenRowNumbers();
        }
    } else {
        // The resizes and moves below reach remember() through the header's signals. This flag
        // makes it return early, and restoreMemory() refuses to run without it.
        restoring_ = true;
        columnNames_ = names;
        // Counts positions from the left, the row numbers included: the default of 2 pins them and
        // the first data column, and 1 pins the row numbers alone.
        pinned_ = names.empty() ? 1 : kDefaultPinned;
        buildColumns();
        if (GridMemory* memory = view_.memory(); memory && memory->identity && *memory->identity == data_.identity)
            restoreMemory();
        restoring_ = false;
        // With restoring_ off again, this call saves the finished arrangement.
        refreshRows();
    }
    applySortMark(sort);
    layoutFrozen();
}

void GridCoordinator::noteRowCount() { model_->resizeRows(rowCount()); }

// Only ever widens, for instance when row numbers gain a digit. The width is rounded up so that a
// fraction of a pixel does not cut the last digit.
void GridCoordinator::widenRowNumbers() {
    if (!table_ || columnCount() == 0) return;
    QHeaderView* header = table_->horizontalHeader();
    if (header->logicalIndex(0) != 0) return;
    const int wanted = static_cast<int>(std::ceil(GridFonts::shared().rowNumberWidth(data_)));
    if (header->sectionSize(0) < wanted) header->resizeSection(0, wanted);
}

// Measures rows first up to but not including last. A column counts as sized by the user when its
// width differs from autoWidths_: set here to 120 and needing 150, it grows to 150, but dragged to
// 130 it is left alone.
void GridCoordinator::widenColumns(std::int64_t first, std::int64_t last) {
    if (!table_) return;
    QHeaderView* header = table_->horizontalHeader();
    const GridFonts& fonts = GridFonts::shared();
    GridColumnRules::Measures measure;
    measure.cell = [&](const QString& text) { return fonts.cell().metrics.horizontalAdvance(text); };
    // autoWidths_ is empty until the first buildColumns(), so the smaller count keeps the loop
    // inside both.
    const int count = std::min(header->count(), static_cast<int>(autoWidths_.size()));
    for (int logical = 1; logical < count; ++logical) {
        const int now = header->sectionSize(logical);
        if (header->isSectionHidden(logical) || now != autoWidths_[static_cast<std::size_t>(logical)]) continue;
        const int wanted =
            static_cast<int>(std::lround(GridColumnRules::valuesWidth(data_, logical - 1, first, last, measure)));
        if (wanted <= now) continue;
        header->resizeSection(logical, wanted);
        // The record must follow the resize, or the next call would take the new width for one the
        // user chose.
        autoWidths_[static_cast<std::size_t>(logical)] = wanted;
    }
    layoutFrozen();
}

// Uses table_ unchecked; applyMetrics(), its caller, has already tested it.
void GridCoordinator::remeasureColumns() {
    QHeaderView* header = table_->horizontalHeader();
    const int count = std::min(header->count(), static_cast<int>(autoWidths_.size()));
    if (count == 0) return;
    // The widths were measured in the old font: a column the user has not
    // sized is measured again in the new one, so its header and values are
    // not cut (nor left far wider than they need). One the user sized keeps
    // the width given.
    if (header->logicalIndex(0) == 0)
        header->resizeSection(0, static_cast<int>(std::ceil(GridFonts::shared().rowNumberWidth(data_))));
    for (int logical = 1; logical < count; ++logical) {
        if (header->sectionSize(logical) != autoWidths_[static_cast<std::size_t>(logical)]) continue;
        const double width =
            std::clamp(initialWidth(logical - 1), GridColumnRules::kMinWidth, GridColumnRules::kMaxWidth);
        header->resizeSection(logical, static_cast<int>(std::lround(width)));
        // Reads the width back from the header, which may have adjusted the requested one;
        // recording the request could make the column look user-sized.
        autoWidths_[static_cast<std::size_t>(logical)] = header->sectionSize(logical);
    }
    // The rows in view may hold longer values than the first ones measured.
    const int first = table_->rowAt(0);
    if (first < 0) return;
    // rowAt() returns -1 when the rows end above the bottom of the viewport, and the last row is
    // used then. Rows 40 to 59 in view are passed on as 40 and 60.
    const int last = table_->rowAt(table_->viewport()->height() - 1);
    widenColumns(first, (last < 0 ? rowCount() - 1 : last) + 1);
}

// Without a matching column, logical stays empty and the header is told to show no mark. Data
// column 2 is marked at section 3. The identifier is converted without a check, so
// sortIdentifier() has to return only data column identifiers.
void GridCoordinator::applySortMark(const std::optional<SortKey>& sort) {
    if (!table_) return;
    const std::optional<QString> key = GridColumnRules::sortIdentifier(sort, data_.columns);
    std::optional<int> logical;
    if (key) logical = static_cast<int>(*GridColumnRules::dataColumn(*key)) + 1;
    table_->gridHeader()->setSortMark(logical, sort && sort->descending);
    if (frozenHeader_) frozenHeader_->update();
}

// The new font's row and header heights are set first, since remeasureColumns() uses the rows in
// view to decide which values to measure.
void GridCoordinator::applyMetrics() {
    if (!table_) return;
    const GridFonts& fonts = GridFonts::shared();
    table_->verticalHeader()->setDefaultSectionSize(fonts.rowHeight());
    if (table_->horizontalHeader()->height() != fonts.headerHeight())
        table_->horizontalHeader()->setFixedHeight(fonts.headerHeight());
    remeasureColumns();
    model_->allRowsChanged();
    table_->horizontalHeader()->viewport()->update();
    layoutFrozen();
}

// MARK: - Columns

double GridCoordinator::initialWidth(std::int64_t index) const {
    const GridFonts& fonts = GridFonts::shared();
    GridColumnRules::Measures measure;
    measure.headerName = [&](const QString& text) { return fonts.headerName().metrics.horizontalAdvance(text); };
    measure.headerType = [&](const QString& text) { return fonts.headerType().metrics.horizontalAdvance(text); };
    measure.cell = [&](const QString& text) { return fonts.cell().metrics.horizontalAdvance(text); };
    return GridColumnRules::initialWidth(data_, index, measure);
}

void GridCoordinator::buildColumns() {
    if (!table_) return;
    const int count = static_cast<int>(data_.columns.size()) + 1;
    // Resets the model first, because the header takes its sections from it and the resizes below
    // need them to exist.
    model_->reset(count, rowCount());
    QHeaderView* header = table_->horizontalHeader();
    // The call without an index applies to the whole header, so the fixed mode of the row numbers
    // must be set after it.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, static_cast<int>(std::ceil(GridFonts::shared().rowNumberWidth(data_))));
    // Entry 0 stays 0 and is never compared, as the loops that read these widths start at section
    // 1.
    autoWidths_.assign(static_cast<std::size_t>(count), 0);
    for (int logical = 1; logical < count; ++logical) {
        const double width =
            std::clamp(initialWidth(logical - 1), GridColumnRules::kMinWidth, GridColumnRules::kMaxWidth);
        header->resizeSection(logical, static_cast<int>(std::lround(width)));
        autoWidths_[static_cast<std::size_t>(logical)] = header->sectionSize(logical);
    }
}

void GridCoordinator::restoreMemory() {
    GridMemory* memory = view_.memory();
    if (!restoring_ || !memory || !table_) return;
    QHeaderView* header = table_->horizontalHeader();
    const int count = header->count();
    // Entries are stored in visual order, so entry c belongs at position c. Filling positions from
    // the left means a move shifts only sections not yet placed: for a saved order 0, 3, 1, 2,
    // step 1 moves section 3 to position 1 and the rest already fit.
    for (std::size_t c = 0; c < memory->columns.size(); ++c) {
        if (static_cast<int>(c) >= count) break;
        const GridMemory::Column& entry = memory->columns[c];
        int logical = -1;
        if (entry.id == QLatin1String(GridColumnRules::kRowNumberId)) {
            logical = 0;
        } else if (const auto index = GridColumnRules::dataColumn(entry.id); index && *index + 1 < count) {
            logical = static_cast<int>(*index) + 1;
        }
        // An identifier that matches no present column is skipped.
        if (logical < 0) continue;
        const int at = static_cast<int>(c);
        if (header->visualIndex(logical) != at) header->moveSection(header->visualIndex(logical), at);
        if (logical != 0) {
            header->resizeSection(logical, static_cast<int>(std::lround(entry.width)));
            if (static_cast<std::size_t>(logical) < autoWidths_.size())
                autoWidths_[static_cast<std::size_t>(logical)] = header->sectionSize(logical);
        }
        header->setSectionHidden(logical, entry.hidden);
    }
    // Fewer columns than were remembered as pinned would leave a count past the table's end, so it
    // is capped.
    if (memory->pinned) pinned_ = std::min(*memory->pinned, count);

    const std::int64_t total = rowCount();
    // Anchor and focus are restored together or not at all; if either row lies past the end, the
    // range stays empty.
    if (memory->anchor && memory->focus && memory->anchor->row < total && memory->focus->row < total) {
        range_.anchor = Cell{memory->anchor->row, static_cast<int>(memory->anchor->column)};
        range_.focus = Cell{memory->focus->row, static_cast<int>(memory->focus->column)};
    }
    QItemSelection selection;
    for (const std::int64_t row : memory->rows) {
        // The set is ordered ascending, so the first row past the end means the rest are past it
        // too.
        if (row >= total) break;
        selection.select(model_->index(static_cast<int>(row), 0), model_->index(static_cast<int>(row), count - 1));
    }
    if (!selection.isEmpty())
        table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    if (memory->origin && !memory->origin->isNull()) {
        // The scroll bars get their ranges when the table is laid out, and a value set before that
        // would be cut to the old maximum, so the offset waits for the event loop. While it is
        // pending, scrolled() does not save an origin.
        pendingOrigin_ = memory->origin->toPoint();
        QTimer::singleShot(0, this, [this] {
            if (!table_ || !pendingOrigin_) return;
            // Emptied before the bars move, so the scrolling that follows is recorded again. If a
            // second restore came in before the timer, the first timer applies the newer origin
            // and the second finds nothing.
            const QPoint origin = *std::exchange(pendingOrigin_, std::nullopt);
            table_->horizontalScrollBar()->setValue(origin.x());
            table_->verticalScrollBar()->setValue(origin.y());
            layoutFrozen();
        });
    }
}

// Replaces the saved cells, rows and columns as a whole, but only when the memory belongs to the
// result shown. The scroll origin is left out, as scrolled() keeps it.
void GridCoordinator::remember() {
    GridMemory* memory = view_.memory();
    if (!memory || restoring_ || !table_ || !memory->identity || *memory->identity != data_.identity) return;
    memory->anchor.reset();
    memory->focus.reset();
    if (range_.anchor) memory->anchor = GridMemory::Cell{range_.anchor->row, range_.anchor->column};
    if (range_.focus) memory->focus = GridMemory::Cell{range_.focus->row, range_.focus->column};
    const std::vector<std::int64_t> rows = selectedRows();
    memory->rows = std::set<std::int64_t>(rows.begin(), rows.end());
    memory->pinned = pinned_;
    const QHeaderView* header = table_->horizontalHeader();
    memory->columns.clear();
    // Walks visual positions, so the order of the entries is itself the saved column order that
    // restoreMemory() relies on.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QString id = logical == 0 ? QString::fromLatin1(GridColumnRules::kRowNumberId)
                                        : GridColumnRules::identifier(logical - 1);
        memory->columns.push_back(
            {id, static_cast<double>(header->sectionSize(logical)), header->isSectionHidden(logical)});
    }
}

// MARK: - Selection

void GridCoordinator::selectCell(std::int64_t row, int position, bool extend) {
    if (!table_) return;
    // A refused cell leaves range and selection untouched and emits nothing. On success the anchor
    // is set, which the lines below rely on.
    if (!range_.select(row, position, extend, rowCount(), columnCount())) return;
    const int columns = columnCount();
    // The anchor may lie below the target: extending from row 7 up to row 4 selects rows 4 to 7.
    const std::int64_t from = std::min(range_.anchor->row, row);
    const std::int64_t to = std::max(range_.anchor->row, row);
    const QItemSelection rows(model_->index(static_cast<int>(from), 0),
                              model_->index(static_cast<int>(to), columns - 1));
    const int logical = table_->horizontalHeader()->logicalIndex(position);
    const QModelIndex cell = model_->index(static_cast<int>(row), logical);
    // NoUpdate moves the current cell without changing the selection, which the next call sets as
    // whole rows.
    table_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    table_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(cell);
    refreshRows();
    // Needed besides the selection model's own signal: moving from one column to the next in row 5
    // keeps the same row selected, so that model reports no change.
    Q_EMIT selectionChanged();
}

bool GridCoordinator::moveFocus(int rows, int positions, bool extend) {
    const std::optional<Cell> target = range_.moved(rows, positions, rowCount(), columnCount());
    if (!target) return false;
    selectCell(target->row, target->column, extend);
    return true;
}

// Returns without a signal when there is no range, so callers that need a repaint regardless must
// call refreshRows() themselves.
void GridCoordinator::clearCellRange() {
    if (!range_.anchor) return;
    range_.clear();
    refreshRows();
    Q_EMIT selectionChanged();
}

void GridCoordinator::clearSelection() {
    // The range goes first, because clearing the selection model runs remember() and emits at
    // once, and both should already see an empty range.
    range_.clear();
    if (table_ && table_->selectionModel()) table_->selectionModel()->clearSelection();
    refreshRows();
    Q_EMIT selectionChanged();
}

// MARK: - Header, rows, scrolling

void GridCoordinator::sortByColumn(int logical) {
    if (logical < 1 || static_cast<std::size_t>(logical - 1) >= data_.columns.size()) return;
    if (const auto& onSort = view_.actions().onSort) onSort(data_.columns[static_cast<std::size_t>(logical - 1)].name);
}

void GridCoordinator::openRow(std::int64_t row) {
    if (row < 0) return;
    if (const auto& open = view_.actions().onOpenRow) open(row);
}

void GridCoordinator::scrolled() {
    if (!table_ || data_.rowCount() == 0) return;
    GridMemory* memory = view_.memory();
    // Skipped during a rebuild and while a restored offset is pending, since the bars then hold
    // passing values that would replace the saved origin.
    if (!restoring_ && !pendingOrigin_ && memory && memory->identity && *memory->identity == data_.identity)
        memory->origin = QPointF(table_->horizontalScrollBar()->value(), table_->verticalScrollBar()->value());
    const int height = table_->viewport()->height();
    const int first = table_->rowAt(0);
    if (first < 0) return;
    int last = table_->rowAt(std::max(height - 1, 0));
    // The rows end above the viewport's bottom, so the last row of the model, new rows included,
    // is the last visible one.
    if (last < 0) last = table_->model()->rowCount() - 1;
    const auto report = GridScrollReport::make(first, last - first + 1, data_.rowCount());
    if (!report) return;
    const GridView::Actions& actions = view_.actions();
    if (actions.onVisible) actions.onVisible(report->first, report->end);
    if (report->needMore && actions.onNeedMore) actions.onNeedMore();
    const QScrollBar* bar = table_->verticalScrollBar();
    // Acts only while the slider is held at its maximum; reaching the end by wheel or keys does
    // not trigger it here.
    if (bar->isSliderDown() && bar->value() == bar->maximum()) reachEnd();
}

void GridCoordinator::reachEnd() {
    if (const auto& reach = view_.actions().onReachEnd) reach();
}

void GridCoordinator::layoutFrozen() {
    if (!table_ || !frozen_ || !frozenHeader_) return;
    // The counts go in first because frozenWidth() depends on which columns are pinned.
    frozen_->setCount(pinned_);
    frozenHeader_->setCount(pinned_);
    const int width = frozen_->frozenWidth();
    const int x = table_->horizontalScrollBar()->value();
    // At offset 0 the table's own columns are in place, so the overlays appear only once it is
    // scrolled sideways.
    const bool show = x > 0 && width > 0;
    const QRect viewport = table_->viewport()->geometry();
    const QHeaderView* header = table_->horizontalHeader();
    frozen_->setGeometry(viewport.x(), viewport.y(), std::min(width, viewport.width()), viewport.height());
    frozenHeader_->setGeometry(header->x(), header->y(), std::min(width, header->width()), header->height());
    frozen_->setVisible(show);
    frozenHeader_->setVisible(show);
    if (show) {
        frozen_->raise();
        frozenHeader_->raise();
        frozen_->update();
        frozenHeader_->update();
    }
    // Raising the overlays would put them over an open cell editor, so the editor goes back on top
    // last.
    if (GridCellEditor* field = cells_->field()) field->raise();
}

void GridCoordinator::refreshRows() {
    if (!table_) return;
    table_->viewport()->update();
    layoutFrozen();
    remember();
}

void GridCoordinator::showNote(const QString& message) { view_.showNote(message); }

// MARK: - Column commands

void GridCoordinator::pin(int position) {
    // Positions below pinned_ are pinned already. With pinned_ at 2, pinning position 5 moves that
    // column to position 2, shifts those at 2 to 4 one to the right and makes pinned_ 3.
    if (!table_ || position < pinned_ || position >= columnCount()) return;
    table_->horizontalHeader()->moveSection(position, pinned_);
    pinned_ += 1;
    // The range stores positions, which the move has just given to other columns.
    clearCellRange();
    // The move already refreshed through sectionMoved, but with the old pinned_, and
    // clearCellRange() may return early. This call lays out and saves the new count.
    refreshRows();
}

void GridCoordinator::unpin(int position) {
    if (!table_ || position <= 0 || position >= pinned_) return;
    // Moves the column to the last pinned place, then shrinks the count past it: with pinned_ at
    // 4, unpinning position 1 puts it at 3 and leaves 3 pinned. Position 0, the row numbers, is
    // refused above.
    table_->horizontalHeader()->moveSection(position, pinned_ - 1);
    pinned_ = std::max(pinned_ - 1, 1);
    clearCellRange();
    refreshRows();
}

void GridCoordinator::setColumnHidden(bool hidden, int position) {
    if (!table_ || position <= 0 || position >= columnCount()) return;
    QHeaderView* header = table_->horizontalHeader();
    if (hidden) {
        int visible = 0;
        // Starts at 1 so that the row numbers do not count as a visible data column.
        for (int p = 1; p < columnCount(); ++p) visible += header->isSectionHidden(header->logicalIndex(p)) ? 0 : 1;
        if (visible < 2) return;  // the last visible data column stays
    }
    header->setSectionHidden(header->logicalIndex(position), hidden);
    clearCellRange();
    refreshRows();
}

void GridCoordinator::showAllColumns() {
    if (!table_) return;
    QHeaderView* header = table_->horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) header->setSectionHidden(logical, false);
    refreshRows();
}

}  // namespace tolvan::ui
