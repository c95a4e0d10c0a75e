/*
 * Answers the table view's questions about counts, header and cell text from the bound grid data
 * and staged edits, which it reads through pointers and does not own. The row and column counts
 * are its own copies, so a change in the data shows only after reset(), resizeRows() or
 * rowsChanged() is called. The owner binds first and then announces: until bind() has run, cells
 * and headers answer an empty QVariant.
 */
#include "TolvanUI/models/grid/GridTableModel.h"

#include <algorithm>
#include <limits>

#include "TolvanCore/write/GridEdits.h"
#include "TolvanUI/models/cards/GridCellText.h"
#include "TolvanUI/models/grid/CellContent.h"
#include "TolvanUI/models/grid/GridColumnRules.h"
#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {

GridTableModel::GridTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridTableModel::bind(const GridData* data, const GridEdits* edits) {
    grid_ = data;
    edits_ = edits;
}

int GridTableModel::clampRows(std::int64_t rows) {
    // Qt counts rows in int while the grid counts in 64 bits. A negative count becomes 0, and a
    // huge one stops one below the int maximum.
    return static_cast<int>(std::clamp<std::int64_t>(rows, 0, std::numeric_limits<int>::max() - 1));
}

// A valid parent is a cell, and the cells of a flat table have no children.
int GridTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !grid_ || !edits_ || index.row() >= rows_ || index.column() >= columns_) return {};
    if (role != Qt::DisplayRole) return {};
    const std::int64_t row = index.row();
    if (index.column() == 0) {
        // The number counts from the start of the whole result: with a rowOffset of 200, row 0
        // shows 201. Rows past the result rows are new ones and show "+".
        if (row < grid_->rowCount()) return QString::number(grid_->rowOffset + row + 1);
        return QStringLiteral("+");
    }
    const CellContent content = CellContent::of(*grid_, *edits_, row, index.column() - 1);
    if (!content.available) return {};
    if (content.isDefault()) return QStringLiteral("DEFAULT");
    if (!content.value) return QStringLiteral("NULL");
    return GridCellText::display(*content.value);
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_ || !grid_) return {};
    if (section == 0) {
        if (role == Qt::DisplayRole) return QStringLiteral("#");
        if (role == kSecondLineRole) return QString();
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight));
        return {};
    }
    const std::size_t index = static_cast<std::size_t>(section - 1);
    // columns_ is set apart from the grid data, so a section may have no column behind it.
    if (index >= grid_->columns.size()) return {};
    const QueryResult::Column& column = grid_->columns[index];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(column.name);
        // Qt shows a tool tip that looks like HTML as rich text; escaping keeps characters such as
        // < as typed.
        case Qt::ToolTipRole: return GridColumnRules::toolTip(column).toHtmlEscaped();
        case kSecondLineRole: return GridColumnRules::secondLine(column);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::Alignment(GridColumnRules::alignsRight(column.type) ? Qt::AlignRight : Qt::AlignLeft));
        default: return {};
    }
}

void GridTableModel::reset(int columns, std::int64_t rows) {
    beginResetModel();
    columns_ = std::max(columns, 0);
    // Without columns there are no rows either, whatever count the caller passes; resizeRows()
    // keeps the same rule.
    rows_ = columns_ > 0 ? clampRows(rows) : 0;
    endResetModel();
}

void GridTableModel::resizeRows(std::int64_t rows) {
    const int target = columns_ > 0 ? clampRows(rows) : 0;
    if (target > rows_) {
        // Qt takes the first and last row, both included: growing from 10 to 15 announces 10 to
        // 14, and shrinking from 10 to 7 announces 7 to 9.
        beginInsertRows(QModelIndex(), rows_, target - 1);
        rows_ = target;
        endInsertRows();
    } else if (target < rows_) {
        beginRemoveRows(QModelIndex(), target, rows_ - 1);
        rows_ = target;
        endRemoveRows();
    }
}

void GridTableModel::rowsChanged(std::int64_t first, std::int64_t last) {
    if (rows_ == 0 || columns_ == 0) return;
    // The last row caps both ends, so a range that reaches past the model does not produce an
    // invalid index.
    const int from = clampRows(std::min<std::int64_t>(first, rows_ - 1));
    const int to = clampRows(std::min<std::int64_t>(last, rows_ - 1));
    if (to < from) return;
    Q_EMIT dataChanged(index(from, 0), index(to, columns_ - 1), {Qt::DisplayRole});
}

void GridTableModel::allRowsChanged() { rowsChanged(0, rows_ - 1); }

}  // namespace tolvan::ui
