#pragma once
// The entries of a changed-files list as a Qt list model: the display role
// is the file's or folder's path, the tool-tip role a file's tip; the
// delegate reads the whole entry through entry(). Entries with the same ids
// in the same order update in place; any other change resets the list.
// GUI thread only.

#include <vector>

#include <QAbstractListModel>

#include "TolvanUI/models/changes/FileList.h"

namespace tolvan::ui {

class FileListRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(std::vector<FileList::Entry> entries);
    const std::vector<FileList::Entry>& entries() const { return entries_; }
    const FileList::Entry* entry(int row) const;
    // The row of the entry with this id, or -1.
    int rowOf(const std::string& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<FileList::Entry> entries_;
};

}  // namespace tolvan::ui
