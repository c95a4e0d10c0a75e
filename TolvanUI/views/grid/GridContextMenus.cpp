/*
 * Answers the grid's requests for a header or cell menu. Facts about the clicked place are
 * gathered first, GridMenus turns them into entries, and a callback maps the chosen id to a call
 * on the coordinator, the clipboard or one of the view's actions. Positions are columns as the
 * grid shows them, while indexes are columns of the loaded data; dataColumn leads from one to the
 * other, and the calls below differ in which they take.
 */
#include "TolvanUI/views/grid/GridContextMenus.h"

#include <QMenu>

#include "TolvanUI/models/grid/GridCopy.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
// GridCoordinator.h returns its cell editor through a QPointer, which needs the full type.
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridEditing.h"
#include "TolvanUI/views/grid/GridView.h"

namespace tolvan::ui {
namespace {

const QString kGridContextMenusCutNote =
    QStringLiteral("That value is longer than the grid holds (4 KB). Copy it in SQL.");

// The clicked cell's data column and loaded value, when the row is a result
// row in memory that has the column.
struct GridContextMenusCell {
    std::int64_t index = 0;
    std::optional<std::string> value;
};

// The outer optional tells whether there is such a loaded cell, the inner one whether that cell
// has a value. A position without a data column or a row outside the loaded ones gives none.
std::optional<GridContextMenusCell> gridContextMenusCell(const GridCoordinator& grid, std::int64_t row, int position) {
    if (position < 0) return std::nullopt;
    const std::optional<std::int64_t> index = grid.dataColumn(position);
    if (!index || row < 0 || row >= grid.data().rowCount()) return std::nullopt;
    const GridData::Row* values = grid.data().row(row);
    // The row's own length is checked too: with three values in the row, index 3 gives none.
    if (!values || *index >= static_cast<std::int64_t>(values->size())) return std::nullopt;
    return GridContextMenusCell{*index, (*values)[static_cast<std::size_t>(*index)]};
}

// The index is not checked here; callers pass one that dataColumn or gridContextMenusCell gave.
QString gridContextMenusName(const GridData& data, std::int64_t index) {
    return QString::fromStdString(data.columns[static_cast<std::size_t>(index)].name);
}

}  // namespace

// Being a child of the grid ends this object with it, and is also how of() finds it.
GridContextMenus::GridContextMenus(GridView& grid) : QObject(&grid), grid_(&grid) {
    connect(&grid, &GridView::headerMenuRequested, this,
            [this](int position, const QPoint& globalPos) { showMenu(headerMenu(position, grid_), globalPos); });
    connect(&grid, &GridView::cellMenuRequested, this, [this](std::int64_t row, int position, const QPoint& globalPos) {
        showMenu(cellMenu(row, position, grid_), globalPos);
    });
}

// Null when no menus object was made for this grid.
GridContextMenus* GridContextMenus::of(GridView& grid) {
    return grid.findChild<GridContextMenus*>(QString(), Qt::FindDirectChildrenOnly);
}

void GridContextMenus::showMenu(QMenu* menu, const QPoint& globalPos) {
    if (!menu) return;
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// The editor's target knows the dialect best; dialect_ serves when there is no editor or its
// target is not set.
SQLDialect GridContextMenus::dialect() const {
    if (grid_ && grid_->editor()) {
        const auto& target = grid_->editor()->target();
        if (target && target->has_value()) return (*target)->dialect;
    }
    return dialect_;
}

std::optional<GridHeaderMenuFacts> GridContextMenus::headerFacts(int position) const {
    if (!grid_) return std::nullopt;
    const GridCoordinator& grid = grid_->coordinator();
    GridHeaderMenuFacts facts;
    facts.position = position;
    facts.columnCount = grid.columnCount();
    facts.pinned = grid.pinned();
    // A position without a data column leaves the name unset, and headerMenu then uses an empty
    // one.
    if (const auto index = grid.dataColumn(position)) facts.name = gridContextMenusName(grid.data(), *index);
    facts.anyHidden = grid.anyColumnHidden();
    facts.offersDistinct = static_cast<bool>(grid_->actions().onDistinct);
    return facts;
}

GridCellMenuFacts GridContextMenus::cellFacts(std::int64_t row, int position) const {
    GridCellMenuFacts facts;
    if (!grid_) return facts;
    const GridCoordinator& grid = grid_->coordinator();
    // cellMenu makes the same call, so the count shown in the entries matches the rows they act
    // on.
    const std::vector<std::int64_t> rows = GridMenus::menuRows(row, grid.selectedRows());
    facts.rows = static_cast<int>(rows.size());
    facts.offersFilter = static_cast<bool>(grid_->actions().onFilter);
    const auto cell = gridContextMenusCell(grid, row, position);
    // A filter on a cut value would match no row, or exclude none.
    if (cell && grid.data().isClipped(row, cell->index)) facts.offersFilter = false;
    if (cell) {
        GridCellMenuFacts::Cell shown;
        shown.column = gridContextMenusName(grid.data(), cell->index);
        shown.value = cell->value;
        // The reference is read without a test of its own, so canOpenReference has to imply that
        // the column has one.
        if (grid.canOpenReference(row, cell->index))
            shown.openTable =
                QString::fromStdString(grid.data().columns[static_cast<std::size_t>(cell->index)].references->table);
        facts.cell = shown;
    }
    if (grid.isEditable()) {
        GridCellMenuFacts::Edit edit;
        // Editing entries need a data column but no loaded row. With 50 loaded rows, row 50 still
        // gets the cell entries, but nothing to revert.
        const std::optional<std::int64_t> index = position >= 0 ? grid.dataColumn(position) : std::nullopt;
        edit.cellItems = index.has_value();
        edit.revertCell = index && row >= 0 && row < grid.data().rowCount() && grid.edits().edit(row, *index);
        edit.verb = GridMenus::rowsVerb(rows, grid.data().rowCount(), grid.edits());
        facts.edit = edit;
    }
    return facts;
}

QMenu* GridContextMenus::headerMenu(int position, QWidget* parent) {
    const auto facts = headerFacts(position);
    if (!facts) return nullptr;
    const auto items = GridMenus::headerMenu(*facts);
    if (!items) return nullptr;
    auto* menu = new QMenu(parent);
    const QString name = facts->name.value_or(QString());
    // The menu can outlive the grid's state, so the callback holds the view weakly and asks for
    // the coordinator at the choice.
    QPointer<GridView> grid = grid_;
    MenuBarBuilder::fill(menu, *items, [grid, position, name](const QString& id) {
        if (!grid) return;
        GridCoordinator& coordinator = grid->coordinator();
        if (id == GridMenus::kPin) coordinator.pin(position);
        else if (id == GridMenus::kUnpin) coordinator.unpin(position);
        else if (id == GridMenus::kCopyColumnName) grid->system().copyText(name);
        else if (id == GridMenus::kHide) coordinator.setColumnHidden(true, position);
        else if (id == GridMenus::kShowAll) coordinator.showAllColumns();
        else if (id == GridMenus::kDistinct && grid->actions().onDistinct)
            grid->actions().onDistinct(name.toStdString());
    });
    return menu;
}

// Fetches a value that the grid holds only in part. Without a reader the clipboard stays as it was
// and a note explains why, rather than the cut text being copied as if it were whole.
void GridContextMenus::copyWholeValue(GridView& view, std::int64_t row, std::int64_t index) {
    const auto& whole = view.actions().wholeCell;
    if (!whole) {
        view.showNote(kGridContextMenusCutNote);
        return;
    }
    // The read is asynchronous and the view may be gone when it ends. The reader is therefore
    // copied in, and a failure is shown only if the view still exists.
    auto body = [read = whole, weak = QPointer<GridView>(&view), system = &view.system(), row,
                 index](CancelToken) -> QCoro::Task<> {
        auto answer = co_await read(row, index);
        if (answer) {
            system->copyText(GridMenus::copiedValue(*answer));
        } else if (weak) {
            weak->showNote(QString::fromStdString(answer.error().message));
        }
    };
    TaskHandle<>::start(std::move(body));
}

// Builds the menu from cellFacts, then works out again the rows, index and value that the callback
// needs, since the facts carry just what the entries show.
QMenu* GridContextMenus::cellMenu(std::int64_t row, int position, QWidget* parent) {
    if (!grid_) return nullptr;
    const GridCellMenuFacts facts = cellFacts(row, position);
    const GridCoordinator& grid = grid_->coordinator();
    const std::vector<std::int64_t> rows = GridMenus::menuRows(row, grid.selectedRows());
    const auto cell = gridContextMenusCell(grid, row, position);
    // Without a loaded cell the column alone still gives an index, so entries that need no value
    // can work. A negative position is read as 0, and -1 stands for no data column.
    const std::int64_t index = cell ? cell->index : grid.dataColumn(std::max(position, 0)).value_or(-1);
    const std::optional<std::string> value = cell ? cell->value : std::nullopt;
    const QString column = facts.cell ? facts.cell->column : QString();
    const SQLDialect where = dialect();
    auto* menu = new QMenu(parent);
    QPointer<GridView> view = grid_;
    // Captured by value: rows, value and dialect stay as they were when the menu was built, even
    // if the selection changes while it is open. The view, its data and its actions are looked up
    // at the choice.
    MenuBarBuilder::fill(menu, GridMenus::cellMenu(facts), [=](const QString& id) {
        if (!view) return;
        GridCoordinator& coordinator = view->coordinator();
        const GridView::Actions& actions = view->actions();
        if (id == GridMenus::kOpenReference) {
            if (actions.onOpenReference) actions.onOpenReference(row, index);
        } else if (id == GridMenus::kFilterTo || id == GridMenus::kExclude) {
            if (actions.onFilter) actions.onFilter(GridMenus::filterFor(column, value, id == GridMenus::kExclude));
        } else if (id == GridMenus::kCopyValue) {
            // The captured value of a clipped cell is just its beginning, so the whole one is read
            // instead. The index test keeps -1 away from isClipped.
            if (index >= 0 && coordinator.data().isClipped(row, index)) {
                copyWholeValue(*view, row, index);
                return;
            }
            view->system().copyText(GridMenus::copiedValue(value));
        } else if (id == GridMenus::kCopyWhere) {
            view->system().copyText(GridCopy::cellCondition(coordinator.data(), index, value, where));
        } else if (id == GridMenus::kCopyValueList) {
            // copyRows gets a function instead of finished text and supplies the data itself;
            // rows, index and dialect are the captured ones.
            coordinator.cells().copyRows(rows, [rows, index, where](const GridData& d) {
                return GridCopy::sqlValueList(d, rows, index, where);
            });
        } else if (id == GridMenus::kCopyTSV) {
            coordinator.cells().copyRows(rows, [rows](const GridData& d) { return GridCopy::tsvText(d, rows, true); });
        } else if (id == GridMenus::kCopyJSON) {
            coordinator.cells().copyRows(rows, [rows](const GridData& d) { return GridCopy::jsonText(d, rows); });
        } else if (id == GridMenus::kEditCell) {
            // Takes the shown position, unlike the calls below that take the data index. Swapping
            // them would reach another column wherever the two differ.
            coordinator.cells().beginEditing(row, position);
        } else if (id == GridMenus::kSetNull) {
            // The captured rows are not passed here: the coordinator fills its current selection,
            // with the clicked cell given beside it.
            coordinator.cells().fillSelection(CellEdit::null(), row, index);
        } else if (id == GridMenus::kSetDefault) {
            coordinator.cells().fillSelection(CellEdit::defaultValue(), row, index);
        } else if (id == GridMenus::kRevertCell) {
            coordinator.cells().revertCell(row, index);
        } else if (id == GridMenus::kAddRow) {
            coordinator.cells().addRow();
        } else if (id == GridMenus::kDeleteRows) {
            // Uses the rows captured with the menu, the same ones the entry's wording was chosen
            // from.
            coordinator.cells().deleteRows(rows);
        }
    });
    return menu;
}

}  // namespace tolvan::ui
