/*
 * Holds the entries for the view and signals what changed in them. setEntries() compares the ids
 * in order, then either resets the model or replaces single rows; the lookups and data() read the
 * same vector.
 */
#include "TolvanUI/views/changes/FileListRowModel.h"

#include <algorithm>

namespace tolvan::ui {

void FileListRowModel::setEntries(std::vector<FileList::Entry> entries) {
    const bool sameIds = entries.size() == entries_.size() &&
                         std::equal(entries.begin(), entries.end(), entries_.begin(),
                                    [](const FileList::Entry& a, const FileList::Entry& b) { return a.id == b.id; });
    if (!sameIds) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
        return;
    }
    // The ids match here, so each row keeps its place, and rows with equal content send no signal.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == entries_[i]) continue;
        entries_[i] = std::move(entries[i]);
        const QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at);
    }
}

// The pointer leads into entries_, so it must not be kept across setEntries(). A row out of range,
// such as -1, gives null.
const FileList::Entry* FileListRowModel::entry(int row) const {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<std::size_t>(row)];
}

int FileListRowModel::rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id) return static_cast<int>(i);
    return -1;
}

int FileListRowModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no rows beneath a row, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FileListRowModel::data(const QModelIndex& index, int role) const {
    const FileList::Entry* e = index.isValid() && !index.parent().isValid() ? entry(index.row()) : nullptr;
    if (!e) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(e->path);
    if (role == Qt::ToolTipRole && e->file()) return e->file()->toolTip();
    return {};
}

}  // namespace tolvan::ui
