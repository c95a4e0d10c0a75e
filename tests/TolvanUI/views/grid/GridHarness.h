/*
 * Puts a live, focused grid window under a test and turns a row and a visual column position into
 * mouse clicks on it. The constructor prepares the editor before the view exists, wires the two
 * together, shows the window and then fills it through show(). Staged edits reach the view by that
 * same show(), while a test that changes `data` or `sort` itself has to call it again.
 */
#pragma once
// A grid view as its owner drives it: the owner's data, an editor that may
// edit a table of the grid's columns, a GridMemory, and the wiring that
// hands the editor's staged edits back to the grid, counting each change.
// The clock is manual and the system actions record. GUI thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridMemory.h"
#include "TolvanUI/models/grid/GridTableModel.h"
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridEditing.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {

// The optional fields start empty; a test that needs a foreign key sets `references` on the
// returned column.
inline QueryResult::Column gridColumn(std::string name, std::string type = "text") {
    return QueryResult::Column{std::move(name), std::move(type), std::nullopt, std::nullopt, std::nullopt};
}

// Rows "r<row>c<column>" for every cell.
inline std::vector<GridData::Row> gridRows(int rows, int columns) {
    std::vector<GridData::Row> out;
    for (int r = 0; r < rows; ++r) {
        GridData::Row row;
        for (int c = 0; c < columns; ++c) row.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
        out.push_back(std::move(row));
    }
    return out;
}

// The view is declared after the clock, system actions, editor and memory it is given, so it is
// destroyed before them.
struct GridHarness {
    ManualClock clock;
    RecordingSystemActions system;
    GridEditor editor;
    GridMemory memory;
    GridData data;
    std::optional<SortKey> sort;
    std::unique_ptr<GridView> view;
    int assignments = 0;  // changes of the editor's edits

    explicit GridHarness(GridData grid, bool editable = true, QSize size = QSize(640, 400)) : data(std::move(grid)) {
        if (editable) {
            EditTarget target;
            target.schema = "public";
            target.table = "items";
            for (const auto& column : data.columns) {
                target.columns.push_back(column.name);
                target.types.push_back(column.type);
            }
            // The column at index 0 is the key, so an editable grid needs data with at least that
            // column.
            target.key = {0};
            target.dialect = SQLDialect::postgres;
            editor.reset(GridEditor::Target(target), DBAccess::Direct);
        }
        view = std::make_unique<GridView>(clock, system);
        view->setEditor(&editor);
        view->setMemory(&memory);
        // The view is the connection's context object, so the lambda, which uses `view`, is
        // disconnected when the view goes.
        QObject::connect(&editor, &GridEditor::editsChanged, view.get(), [this] {
            ++assignments;
            show();
        });
        view->resize(size);
        view->show();
        // Keyboard focus lands only in an active window, so activation comes before setFocus().
        QApplication::setActiveWindow(view.get());
        show();
        table().setFocus();
        QApplication::processEvents();
    }

    void show() { view->updateGrid(data, sort, &editor.edits()); }

    GridTableView& table() const { return *view->table(); }
    GridCoordinator& coordinator() const { return view->coordinator(); }
    QWidget* viewport() const { return table().viewport(); }

    // `position` is where a column is seen, not its model column. Position 0 is the row-number
    // column, so data column 2 is at position 3 until columns are moved.
    QModelIndex index(std::int64_t row, int position) const {
        const int logical = table().horizontalHeader()->logicalIndex(position);
        return table().model()->index(static_cast<int>(row), logical);
    }
    // Nothing scrolls first: a cell out of view gives a point that a click can miss.
    QPoint cellCenter(std::int64_t row, int position) const {
        return table().visualRect(index(row, position)).center();
    }

    void doubleClick(std::int64_t row, int position) {
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(row, position));
    }
    void click(std::int64_t row, int position, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, cellCenter(row, position));
    }
    // Null while no cell is being edited.
    GridCellEditor* field() const { return coordinator().cells().field(); }
};

}  // namespace tolvan::ui::testing
