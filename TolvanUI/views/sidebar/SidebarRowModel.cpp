#include "TolvanUI/views/sidebar/SidebarRowModel.h"

#include <algorithm>

namespace tolvan::ui {

void SidebarRowModel::setRows(std::vector<SidebarRow> rows) {
    const bool sameKeys = rows.size() == rows_.size() &&
                          std::equal(rows.begin(), rows.end(), rows_.begin(),
                                     [](const SidebarRow& a, const SidebarRow& b) { return a.key == b.key; });
    if (!sameKeys) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    if (rows == rows_) return;
    rows_ = std::move(rows);
    Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

const SidebarRow* SidebarRowModel::row(int index) const {
    if (index < 0 || index >= rowCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

int SidebarRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SidebarRowModel::data(const QModelIndex& index, int role) const {
    const SidebarRow* r = index.isValid() ? row(index.row()) : nullptr;
    if (!r) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return r->title;
    if (role == Qt::ToolTipRole && !r->help.isEmpty()) return r->help.toHtmlEscaped();
    return {};
}

}  // namespace tolvan::ui
