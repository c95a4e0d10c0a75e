#pragma once
// The grid's rows and columns as a Qt item model, for the table view's
// header, selection and hit testing; the rows themselves are painted from
// the grid data, not through `data()`. Column 0 is the row-number column,
// column c + 1 shows result column c. Rows are the result rows, then the new
// rows staged in the editor. The counts change only inside the begin/end
// calls, so views always see a consistent model; only new columns reset it,
// and page fills announce just the rows they changed. GUI thread only.

#include <cstdint>

#include <QAbstractTableModel>

namespace tolvan {
struct GridEdits;
}

namespace tolvan::ui {

class GridData;

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Where the second header line (type and referenced table) is answered.
    static constexpr int kSecondLineRole = Qt::UserRole + 1;

    explicit GridTableModel(QObject* parent = nullptr);

    // The data and edits it reads; the owner keeps both alive and changes
    // them only together with the calls below.
    void bind(const GridData* data, const GridEdits* edits);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // New columns: everything starts over with `columns` table columns.
    void reset(int columns, std::int64_t rows);
    // The row count becomes `rows`: rows are added or removed at the end.
    void resizeRows(std::int64_t rows);
    // Rows first...last (included) show something else now.
    void rowsChanged(std::int64_t first, std::int64_t last);
    void allRowsChanged();

private:
    static int clampRows(std::int64_t rows);

    const GridData* grid_ = nullptr;
    const GridEdits* edits_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace tolvan::ui
