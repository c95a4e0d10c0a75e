#pragma once
// The structure tab of a table card: one row per column (name, type,
// nullability, key mark, reference, default) and, when the table has any,
// the indexes under their title; each row on one line with a hairline under
// it, parts cut short at their ends. Drawn from the rows TableStructureRows
// works out; it keeps nothing but them. GUI thread only.

#include <vector>

#include <QScrollArea>

#include "TolvanUI/models/table/TableStructureRows.h"

namespace tolvan {
struct DBTable;
}

namespace tolvan::ui {

class StructureView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 24;

    explicit StructureView(const DBTable& table, QWidget* parent = nullptr);
    void setTable(const DBTable& table);

    const std::vector<TableStructureRows::Column>& columnRows() const { return columns_; }
    const std::vector<TableStructureRows::Index>& indexRows() const { return indexes_; }
    // The index row under a point of the list, for its tool tip; -1 for none.
    int indexRowAt(const QPoint& listPoint) const;
    // Where the index rows start in the list; -1 without indexes.
    int indexTop() const;

private:
    std::vector<TableStructureRows::Column> columns_;
    std::vector<TableStructureRows::Index> indexes_;
    QWidget* list_ = nullptr;
};

}  // namespace tolvan::ui
