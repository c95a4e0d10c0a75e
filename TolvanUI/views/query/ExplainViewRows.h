#pragma once
// The plan view's rows as a Qt list model: the display role is the node
// type, the tool-tip role the row's help; the delegate reads the whole row
// through row(). New rows change the list by the run that differs between
// the old and the new keys, so a fold or an unfold inserts or removes just
// the rows below the node, and a plan of the same shape changes data in
// place. GUI thread only.

#include <vector>

#include <QAbstractListModel>

#include "TolvanUI/models/query/ExplainTreeRow.h"

namespace tolvan::ui {

class ExplainViewRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<ExplainTreeRow> rows);
    const std::vector<ExplainTreeRow>& rows() const { return rows_; }
    const ExplainTreeRow* row(int index) const;
    // The row of a key, or -1.
    int rowOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<ExplainTreeRow> rows_;
};

}  // namespace tolvan::ui
