// The grid's editing half: the in-place editor, staging into the owner's
// GridEditor, paste, adding, deleting and restoring rows, and the copies.
#include "TolvanUI/views/grid/GridEditing.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTimer>

#include "TolvanUI/models/cards/GridCellText.h"
#include "TolvanUI/models/grid/GridCopy.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridPastePlan.h"
#include "TolvanUI/models/grid/GridRangeText.h"
#include "TolvanUI/models/grid/GridTableModel.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridContextMenus.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridFonts.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

const QString kGridCoordinatorDeletedNote = QStringLiteral("The row is marked deleted. Restore it to edit it.");
// Shown where an edit would start from, or be staged over, a value that the grid holds only in
// part.
const QString kGridCoordinatorClippedNote =
    QStringLiteral("That value is longer than the grid holds (4 KB). Change it in SQL.");

// Lines a multi-line editor shows at most before it scrolls.
constexpr int kGridCoordinatorEditorLines = 6;

// Copies run on a copy of the grid, so a grid that changes meanwhile cannot
// pull the rows from under the task.
QCoro::Task<> gridCoordinatorCopyTask(std::shared_ptr<const GridData> data, std::vector<std::int64_t> rows,
                                      GridData::PageFetch fetch, GridCopy::TextMaker make, SystemActions* system,
                                      GridCopy::NoteSink note) {
    // The shared pointer is a parameter of the coroutine, so the grid copy lives until copyRows()
    // is done with the reference. system is a plain pointer and has to outlive the copy.
    co_await GridCopy::copyRows(*data, std::move(rows), std::move(fetch), std::move(make), *system, std::move(note));
}

}  // namespace

GridEditing::GridEditing(GridCoordinator& grid, GridTableView& table) : grid_(grid), table_(&table) {}

GridEditing::~GridEditing() = default;

GridCellEditor* GridEditing::field() const { return field_; }

bool GridEditing::resultRowDeleted(std::int64_t row) const {
    // Rows from rowCount() on are added rows, which carry no deleted mark, so the answer for them
    // is false.
    return row < grid_.data().rowCount() && grid_.edits().isDeleted(row);
}

// Gives nullopt when the row has no values to read or the index lies outside them, so callers need
// no range test of their own.
std::optional<std::string> GridEditing::loadedValue(std::int64_t row, std::int64_t index) const {
    const GridData::Row* values = grid_.data().row(row);
    if (!values || index < 0 || index >= static_cast<std::int64_t>(values->size())) return std::nullopt;
    return (*values)[static_cast<std::size_t>(index)];
}

// MARK: - In-place editor

void GridEditing::beginEditing(std::int64_t row, int position) {
    if (!grid_.isEditable() || !table_) return;
    // Positions count columns as displayed. Position 0 is not an editable column, so the first
    // valid one is 1.
    if (position < 1 || position >= grid_.columnCount() || row < 0 || row >= grid_.rowCount()) return;
    const std::optional<std::int64_t> index = grid_.dataColumn(position);
    if (!index) return;
    if (resultRowDeleted(row)) {
        grid_.showNote(kGridCoordinatorDeletedNote);
        return;
    }
    const CellContent content = grid_.cellContent(row, *index);
    if (!content.available) return;
    if (row < grid_.data().rowCount() && grid_.data().isClipped(row, *index)) {
        grid_.showNote(kGridCoordinatorClippedNote);
        return;
    }
    // All refusals above come before this line, so a refused start leaves an open editor as it
    // was. From here on, the open one is committed and closed first.
    endEditing(true);
    // Committing stages a cell, which runs code outside this class, so the table and the row count
    // are tested again.
    if (!table_ || row >= grid_.rowCount()) return;

    // The model is addressed by logical column. The header translates the displayed position,
    // which differs from it once columns have been moved.
    const int logical = table_->horizontalHeader()->logicalIndex(position);
    const QModelIndex cell = grid_.model().index(static_cast<int>(row), logical);
    table_->scrollTo(cell);

    const QString text = content.value ? QString::fromStdString(*content.value) : QString();
    // NULL and DEFAULT appear only as a placeholder, so the field's text stays empty and
    // endEditing() can tell an untouched cell from typed text.
    const QString placeholder = content.value         ? QString()
                                : content.isDefault() ? QStringLiteral("DEFAULT")
                                                      : QStringLiteral("NULL");
    auto* field = new GridCellEditor(text, placeholder, GridCellText::hasLineBreak(text), table_);
    field->setObjectName(QStringLiteral("gridCellEditor"));
    field->input()->setFont(GridFonts::shared().cell().font);
    QPalette palette = field->input()->palette();
    palette.setColor(QPalette::Base, Palette::color(PaletteRole::Surface, Palette::isDark(table_)));
    field->input()->setPalette(palette);
    field->setAccessibleName(QStringLiteral("Edit ") + QString::fromStdString(grid_.data().columns[*index].name));
    field_ = field;
    // Unchanged means as the editor first showed it: a multi-line box reads
    // back its own line breaks, which need not be the value's.
    editing_ = Editing{row, *index, position, !content.value, field->text()};
    // Needs field_ and editing_ set, as it returns without placing anything when either is
    // missing.
    placeField();
    field->show();
    field->raise();

    QPointer<GridEditing> self(this);
    // Commit, Next and Previous all stage the text; Cancel alone drops it.
    connect(field, &GridCellEditor::ended, this, [self](GridCellEditor::End how) {
        if (!self) return;
        switch (how) {
            case GridCellEditor::End::Commit: self->endEditing(true); break;
            case GridCellEditor::End::Cancel: self->endEditing(false); break;
            case GridCellEditor::End::Next: self->editNeighbour(1); break;
            case GridCellEditor::End::Previous: self->editNeighbour(-1); break;
        }
    });
    field->begin();
}

void GridEditing::placeField() {
    if (!field_ || !editing_ || !table_) return;
    const int logical = table_->horizontalHeader()->logicalIndex(editing_->position);
    const QRect cell = table_->visualRect(grid_.model().index(static_cast<int>(editing_->row), logical));
    // visualRect() answers in viewport coordinates, but the field is a child of the table, so the
    // origin is shifted past the headers.
    const QPoint origin = table_->viewport()->mapTo(table_.data(), cell.topLeft());
    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    // A cell without a visible rectangle has height 0; the default row height stands in for it.
    int height = cell.height() > 0 ? cell.height() : rowHeight;
    // With rows 24 high, a text with two line breaks gets 3 lines and 72 pixels. One with nine
    // breaks is held at 6 lines, 144 pixels.
    if (field_->isMultiLine()) {
        const int lines =
            std::min<int>(static_cast<int>(field_->text().count(QLatin1Char('\n'))) + 1, kGridCoordinatorEditorLines);
        height = std::max(height, rowHeight * lines);
    }
    // A narrow column still gives a usable field: a cell 60 wide gets one of 120, which covers
    // part of its neighbour.
    field_->setGeometry(origin.x(), origin.y(), std::max(cell.width(), 120), height);
}

void GridEditing::endEditing(bool commit) {
    if (!field_ || !editing_) return;
    // Both members are emptied before anything else happens, so a second call set off by hiding
    // the field or by staging returns at the top and cannot stage the text twice.
    QPointer<GridCellEditor> field = std::exchange(field_, nullptr);
    const Editing editing = *std::exchange(editing_, std::nullopt);
    const QString text = field->text();
    field->hide();
    // This can run inside the field's own ended signal, so the field must not be deleted before
    // that call has returned.
    field->deleteLater();
    // Only a changed text is staged: opening a cell and leaving it as it was
    // changes nothing, and an empty field over NULL or DEFAULT keeps that.
    if (commit && text != editing.original && (!editing.wasNull || !text.isEmpty()))
        stageCell(editing.row, editing.index, CellEdit::value(text.toStdString()));
    if (table_) table_->setFocus(Qt::OtherFocusReason);
}

void GridEditing::editNeighbour(int step) {
    if (!editing_) return;
    // Copied first, because endEditing() clears editing_.
    const Editing editing = *editing_;
    endEditing(true);
    // Hidden columns are stepped over: from 3 with step 1 and column 4 hidden, editing goes on at
    // 5. Past either end the text is still committed, but no other cell opens and the row does not
    // change.
    int position = editing.position + step;
    while (position >= 1 && position < grid_.columnCount() && grid_.isColumnHidden(position)) position += step;
    if (position < 1 || position >= grid_.columnCount()) return;
    grid_.selectCell(editing.row, position, false);
    beginEditing(editing.row, position);
}

// MARK: - Staging

void GridEditing::stageCell(std::int64_t row, std::int64_t index, const CellEdit& value) {
    if (!grid_.isEditable()) return;
    GridEditor* editor = grid_.view().editor();
    // Row numbers run through the loaded rows and then the added ones. With 100 loaded rows, row
    // 99 is the last loaded one and row 102 is added row 2.
    const std::int64_t loaded = grid_.data().rowCount();
    if (row < 0 || index < 0) return;
    if (row < loaded) {
        const GridData::Row* values = grid_.data().row(row);
        if (!values || index >= static_cast<std::int64_t>(values->size())) return;
        if (editor->edits().isDeleted(row)) return;
        if (grid_.data().isClipped(row, index)) {
            grid_.showNote(kGridCoordinatorClippedNote);
            return;
        }
        // The loaded value is handed over together with the new one. An added row has none, so
        // setNewCell() below gets only the new value.
        editor->setCell(row, index, value, (*values)[static_cast<std::size_t>(index)]);
        return;
    }
    editor->setNewCell(static_cast<std::size_t>(row - loaded), index, value);
}

// Follows the same rules as stageCell(), but writes to the edits it is given and reports a clipped
// cell through refused. The flag is only ever set, so one clipped cell in a block is remembered to
// the end.
void GridEditing::stageInto(GridEdits& edits, std::int64_t row, std::int64_t index, const CellEdit& value,
                            bool& refused) {
    const std::int64_t loaded = grid_.data().rowCount();
    if (row < 0 || index < 0) return;
    if (row < loaded) {
        const GridData::Row* values = grid_.data().row(row);
        if (!values || index >= static_cast<std::int64_t>(values->size()) || edits.isDeleted(row)) return;
        if (grid_.data().isClipped(row, index)) {
            refused = true;
            return;
        }
        edits.set(row, index, value, (*values)[static_cast<std::size_t>(index)]);
        return;
    }
    edits.setInserted(static_cast<std::size_t>(row - loaded), index, value);
}

void GridEditing::stageAll(const std::vector<GridPastePlan::Cell>& cells) {
    if (!grid_.isEditable() || cells.empty()) return;
    bool refused = false;
    // One change of the editor's edits for the whole block: one redraw, one undo step for the owner.
    grid_.view().editor()->changeEdits([&](GridEdits& edits) {
        for (const GridPastePlan::Cell& cell : cells) stageInto(edits, cell.row, cell.index, cell.value, refused);
    });
    // Clipped cells are left out while the rest of the block is staged, and one note covers them
    // all.
    if (refused) grid_.showNote(kGridCoordinatorClippedNote);
}

void GridEditing::fillSelection(const CellEdit& value, std::int64_t row, std::int64_t index) {
    std::vector<GridPastePlan::Cell> cells;
    if (const auto bounds = grid_.cellRange().bounds()) {
        // Rows 2 to 4 with columns 1 to 2 give six cells. Positions without a data column are left
        // out.
        for (std::int64_t r = bounds->top; r <= bounds->bottom; ++r)
            for (int p = bounds->left; p <= bounds->right; ++p)
                if (const auto dataIndex = p >= 1 ? grid_.dataColumn(p) : std::nullopt)
                    cells.push_back({r, *dataIndex, value});
    }
    // The cell named by the caller counts only when the range gave nothing.
    if (cells.empty()) cells.push_back({row, index, value});
    stageAll(cells);
}

void GridEditing::revertCell(std::int64_t row, std::int64_t index) {
    // There is no isEditable() test here, so the editor pointer itself is tested.
    if (GridEditor* editor = grid_.view().editor()) editor->revertCell(row, index);
}

void GridEditing::addRow() {
    if (!grid_.isEditable()) return;
    const std::optional<std::size_t> added = grid_.view().editor()->addRow();
    if (!added) return;
    const std::int64_t row = grid_.data().rowCount() + static_cast<std::int64_t>(*added);
    // The owner hands the new edits in first; then the new row is there to edit.
    QTimer::singleShot(0, this, [this, row] {
        // Time has passed since the row was added, so the table and the row are tested again. With
        // this as the timer's context, the call is dropped if the object is gone.
        if (!table_ || row >= grid_.rowCount()) return;
        // The model must have the new row before a cell in it can be selected and edited.
        grid_.model().resizeRows(grid_.rowCount());
        grid_.selectCell(row, 1, false);
        beginEditing(row, 1);
    });
}

void GridEditing::deleteRows(const std::vector<std::int64_t>& rows) {
    if (!grid_.isEditable()) return;
    const std::int64_t loaded = grid_.data().rowCount();
    std::vector<std::int64_t> result;
    std::vector<std::size_t> added;
    // Splits the rows by kind, since the editor takes loaded rows by number and added rows by
    // their place among the added ones. Negative rows, loaded rows without values and numbers past
    // the last added row are dropped.
    for (const std::int64_t row : rows) {
        if (row < 0) continue;
        if (row < loaded) {
            if (grid_.data().row(row)) result.push_back(row);
        } else if (row - loaded < static_cast<std::int64_t>(grid_.edits().inserted.size())) {
            added.push_back(static_cast<std::size_t>(row - loaded));
        }
    }
    if (result.empty() && added.empty()) return;
    grid_.view().editor()->toggleDeleted(result, added);
    // When added rows were among them, the row numbers behind the cell range may no longer fit, so
    // the range is cleared and the model resized.
    if (!added.empty()) {
        grid_.clearCellRange();
        grid_.model().resizeRows(grid_.rowCount());
    }
}

void GridEditing::deleteSelectedRows() {
    // A cell range wins over selected rows: a range from row 2 to row 4 passes 2, 3 and 4,
    // whatever its columns.
    if (const auto bounds = grid_.cellRange().bounds()) {
        std::vector<std::int64_t> rows;
        for (std::int64_t r = bounds->top; r <= bounds->bottom; ++r) rows.push_back(r);
        deleteRows(rows);
        return;
    }
    deleteRows(grid_.selectedRows());
}

void GridEditing::paste() {
    const QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) return;
    pasteText(clipboard->text());
}

void GridEditing::pasteText(const QString& text) {
    if (!grid_.isEditable() || !table_ || text.isEmpty()) return;
    const auto bounds = grid_.cellRange().bounds();
    // The paste is anchored at the top left cell of the range, so without a range nothing happens.
    if (!bounds) return;
    const GridPastePlan plan = GridPastePlan::make(text, bounds->top, bounds->left, grid_.rowCount(),
                                                   [this](int position) { return grid_.dataColumn(position); });
    if (plan.fill) {
        const auto index = grid_.dataColumn(bounds->left);
        // If the left column has no data column, -1 goes along as the fallback index, and
        // stageInto() ignores negative indexes.
        fillSelection(*plan.fill, bounds->top, index.value_or(-1));
        return;
    }
    stageAll(plan.cells);
}

void GridEditing::editOrOpen() {
    if (grid_.isEditable() && grid_.cellRange().focus) {
        // Returns even if beginEditing() refuses the cell, so a deleted or clipped cell shows its
        // note and does not open the row.
        beginEditing(grid_.cellRange().focus->row, grid_.cellRange().focus->column);
        return;
    }
    const std::vector<std::int64_t> rows = grid_.selectedRows();
    if (!rows.empty()) grid_.openRow(rows.front());
}

// MARK: - Copies

std::vector<std::int64_t> GridEditing::rangeDataColumns() const {
    std::vector<std::int64_t> indexes;
    const auto bounds = grid_.cellRange().bounds();
    if (!bounds) return indexes;
    // Hidden columns inside the range are copied too.
    for (int p = bounds->left; p <= bounds->right; ++p)
        if (const auto index = p >= 1 ? grid_.dataColumn(p) : std::nullopt) indexes.push_back(*index);
    return indexes;
}

// False means only that there is no cell range; copy() then falls back to the selected rows.
bool GridEditing::copyCellRange() {
    const auto bounds = grid_.cellRange().bounds();
    if (!bounds) return false;
    if (bounds->top == bounds->bottom && bounds->left == bounds->right) {
        // One cell the box cut is copied whole, as its menu copies it.
        const auto index = grid_.dataColumn(bounds->left);
        if (index && grid_.data().isClipped(bounds->top, *index)) {
            GridContextMenus::copyWholeValue(grid_.view(), bounds->top, *index);
            return true;
        }
    }
    std::vector<std::int64_t> rows;
    // Lists loaded rows only: with 100 loaded and a range from 98 to 101, it holds 98 and 99.
    for (std::int64_t r = bounds->top; r <= bounds->bottom && r < grid_.data().rowCount(); ++r) rows.push_back(r);
    // The bounds and columns are captured by value, because the text may be made later, when the
    // selection has moved on.
    copyRows(std::move(rows), [top = bounds->top, bottom = bounds->bottom, indexes = rangeDataColumns()](
                                  const GridData& data) { return GridRangeText::make(data, top, bottom, indexes); });
    return true;
}

void GridEditing::copy() {
    if (copyCellRange()) return;
    const std::vector<std::int64_t> rows = grid_.selectedRows();
    if (rows.empty()) return;
    copyRows(rows, [rows](const GridData& data) { return GridCopy::tsvText(data, rows, true); });
}

void GridEditing::copyRows(std::vector<std::int64_t> rows, GridCopy::TextMaker make) {
    SystemActions& system = grid_.view().system();
    // With all rows present the text is made and copied at once. Otherwise a task fetches the
    // missing ones first.
    if (grid_.data().rows.missingRanges(rows).empty()) {
        system.copyText(make(grid_.data()));
        return;
    }
    QPointer<GridEditing> self(this);
    // The grid can be closed while the fetch runs, so a late note is dropped if this object is
    // gone.
    GridCopy::NoteSink note = [self](const QString& message) {
        if (self) self->grid_.showNote(message);
    };
    // The returned task is not kept; a QCoro task runs on to its end without its handle.
    gridCoordinatorCopyTask(std::make_shared<const GridData>(grid_.data()), std::move(rows),
                            grid_.view().actions().fetch, std::move(make), &system, std::move(note));
}

}  // namespace tolvan::ui
