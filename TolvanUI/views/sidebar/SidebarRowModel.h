#pragma once
// The rows of a sidebar list as a Qt list model: the display role is the
// row's title, the tool-tip role its help; the delegate reads the whole row
// through row(). New rows update the list in place: rows whose key stays
// change their data, rows that left are removed and new ones inserted where
// they stand; only rows that swapped places reset the list. GUI thread only.

#include <vector>

#include <QAbstractListModel>

#include "TolvanUI/models/sidebar/SidebarRow.h"

namespace tolvan::ui {

class SidebarRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const std::vector<SidebarRow>& rows);
    const std::vector<SidebarRow>& rows() const { return rows_; }
    const SidebarRow* row(int index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // After setRows changed anything, once.
    void rowsReplaced();

private:
    std::vector<SidebarRow> rows_;
};

}  // namespace tolvan::ui
