#pragma once
// The rows of a sidebar list as a Qt list model: the display role is the
// row's title, the tool-tip role its help; the delegate reads the whole row
// through row(). New rows with the same keys change data in place; other
// changes reset the list. GUI thread only.

#include <vector>

#include <QAbstractListModel>

#include "TolvanUI/models/sidebar/SidebarRow.h"

namespace tolvan::ui {

class SidebarRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<SidebarRow> rows);
    const std::vector<SidebarRow>& rows() const { return rows_; }
    const SidebarRow* row(int index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<SidebarRow> rows_;
};

}  // namespace tolvan::ui
