#pragma once
// The editing half of a grid: the in-place editor of one cell, staging
// cells, rows added and rows marked deleted into the owner's GridEditor,
// paste, and the copies of the cell range or the selected rows. Part of
// the grid's GridCoordinator, which it reads the grid's rows, columns and
// selection from, and reached through its cells(). GUI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/write/CellEdit.h"
#include "TolvanCore/write/GridEdits.h"
#include "TolvanUI/models/grid/GridCopy.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridPastePlan.h"

namespace tolvan::ui {

class GridCellEditor;
class GridCoordinator;
class GridTableView;

class GridEditing : public QObject {
    Q_OBJECT
public:
    // The cell being edited in place.
    struct Editing {
        std::int64_t row = 0;
        std::int64_t index = 0;  // data column index
        int position = 0;        // table column position
        bool wasNull = false;    // the cell showed no text (NULL or DEFAULT)
        QString original;        // the text the editor started with
    };

    GridEditing(GridCoordinator& grid, GridTableView& table);
    ~GridEditing() override;
    GridEditing(const GridEditing&) = delete;
    GridEditing& operator=(const GridEditing&) = delete;

    const std::optional<Editing>& editing() const { return editing_; }
    GridCellEditor* field() const;

    void beginEditing(std::int64_t row, int position);
    void endEditing(bool commit);
    // Tab (+1) and Shift+Tab (-1) in the editor: commit, then edit the neighbour.
    void editNeighbour(int step);
    void stageCell(std::int64_t row, std::int64_t index, const CellEdit& value);
    void fillSelection(const CellEdit& value, std::int64_t row, std::int64_t index);
    void revertCell(std::int64_t row, std::int64_t index);
    void addRow();
    void deleteRows(const std::vector<std::int64_t>& rows);
    void deleteSelectedRows();
    void paste();
    void pasteText(const QString& text);
    void editOrOpen();

    // Copies: the cell range when there is one, else the selected rows.
    void copy();
    bool copyCellRange();
    void copyRows(std::vector<std::int64_t> rows, GridCopy::TextMaker make);
    // The data columns of the cell range's positions, in table order.
    std::vector<std::int64_t> rangeDataColumns() const;

    // Where the in-place editor sits, after scrolling and resizing.
    void placeField();

private:
    bool resultRowDeleted(std::int64_t row) const;
    std::optional<std::string> loadedValue(std::int64_t row, std::int64_t index) const;
    void stageInto(GridEdits& edits, std::int64_t row, std::int64_t index, const CellEdit& value, bool& refused);
    // Stages every cell with one change of the editor's edits.
    void stageAll(const std::vector<GridPastePlan::Cell>& cells);

    GridCoordinator& grid_;
    QPointer<GridTableView> table_;
    QPointer<GridCellEditor> field_;
    std::optional<Editing> editing_;
};

}  // namespace tolvan::ui
