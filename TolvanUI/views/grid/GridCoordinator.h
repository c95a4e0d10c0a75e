#pragma once
// Keeps the grid's table in step with what the owner hands in: builds the
// table columns for the result's columns, reloads or grows the rows as the
// data changes, keeps the pinned columns in view while the grid scrolls
// sideways, holds the cell range and its focus cell, writes the arrangement
// into the owner's GridMemory and puts it back, and reports the visible
// rows. It holds the grid's editing (GridEditing, reached through cells()):
// the in-place editor, staging into the owner's GridEditor, paste, adding,
// deleting and restoring rows, and copies.
// Table column positions count from 0, the row-number column; data column
// indexes address the result's columns. GUI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "TolvanCore/browse/SortKey.h"
#include "TolvanCore/write/CellEdit.h"
#include "TolvanCore/write/GridEdits.h"
#include "TolvanUI/models/grid/CellContent.h"
#include "TolvanUI/models/grid/GridCellRange.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridPastePlan.h"

namespace tolvan::ui {

class FrozenColumnsView;
class FrozenHeaderView;
class GridEditing;
class GridTableModel;
class GridTableView;
class GridView;

class GridCoordinator : public QObject {
    Q_OBJECT
public:
    using Cell = GridCellRange::Cell;
    static constexpr int kDefaultPinned = 2;

    GridCoordinator(GridView& view, GridTableView& table);
    ~GridCoordinator() override;

    GridView& view() const { return view_; }
    GridTableModel& model() const { return *model_; }
    const GridData& data() const { return data_; }
    const GridEdits& edits() const { return edits_; }
    int pinned() const { return pinned_; }
    const GridCellRange& cellRange() const { return range_; }
    GridEditing& cells() const { return *cells_; }
    bool isRestoring() const { return restoring_; }

    // Result rows plus new rows.
    std::int64_t rowCount() const;
    // Table columns, the row-number column included.
    int columnCount() const;
    // The data column index of the table column at a position; none for the
    // row-number column or a position outside the table.
    std::optional<std::int64_t> dataColumn(int position) const;
    // The position of a data column's table column; none without one.
    std::optional<int> position(std::int64_t index) const;
    bool isColumnHidden(int position) const;
    bool anyColumnHidden() const;
    // The table's selected rows, ascending.
    std::vector<std::int64_t> selectedRows() const;
    bool isEditable() const;
    // The owner opens the rows that reference cells point to.
    bool canOpenReferences() const;

    // The update step (data, sort, edits to show).
    void update(const GridData& data, const std::optional<SortKey>& sort, const GridEdits& edits);
    void applyMetrics();

    // Selection and focus.
    void selectCell(std::int64_t row, int position, bool extend);
    bool moveFocus(int rows, int positions, bool extend);
    void clearCellRange();
    // Clears the cell range and deselects every row.
    void clearSelection();

    CellContent cellContent(std::int64_t row, std::int64_t index) const;
    bool canOpenReference(std::int64_t row, std::int64_t index) const;

    // Header clicks, double clicks and the scroll report.
    void sortByColumn(int logical);
    void openRow(std::int64_t row);
    // Asks the card to place every row it has (Ctrl+End, the scroll bar at its end).
    void reachEnd();
    void scrolled();
    void layoutFrozen();
    void refreshRows();
    void remember();
    void showNote(const QString& message);

    // Column commands.
    void pin(int position);
    void unpin(int position);
    void setColumnHidden(bool hidden, int position);
    void showAllColumns();

    FrozenColumnsView* frozen() const { return frozen_; }
    FrozenHeaderView* frozenHeader() const { return frozenHeader_; }

Q_SIGNALS:
    // The cell range, the focus cell or the selected rows changed.
    void selectionChanged();

private:
    void buildColumns();
    double initialWidth(std::int64_t index) const;
    void restoreMemory();
    void applySortMark(const std::optional<SortKey>& sort);
    void widenRowNumbers();
    // A page that brings longer values widens the columns they need more
    // room in, up to the first width's cap; a column the user sized keeps
    // its width.
    void widenColumns(std::int64_t first, std::int64_t last);
    // After a change of font: the row numbers and every column still at the
    // width set here are measured again.
    void remeasureColumns();
    void noteRowCount();

    GridView& view_;
    QPointer<GridTableView> table_;
    GridTableModel* model_ = nullptr;
    FrozenColumnsView* frozen_ = nullptr;
    FrozenHeaderView* frozenHeader_ = nullptr;

    GridData data_;
    std::vector<std::string> columnNames_;
    GridEdits edits_;
    int pinned_ = kDefaultPinned;
    std::vector<int> autoWidths_;  // per logical column, the width last set here
    bool restoring_ = false;
    std::optional<QPoint> pendingOrigin_;
    GridCellRange range_;
    GridEditing* cells_ = nullptr;  // child; never replaced
    bool built_ = false;
};

}  // namespace tolvan::ui
