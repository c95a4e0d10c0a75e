#pragma once
// Under a table card's row panel: the tables whose foreign keys point at the
// row, each as a button with its count, opening that table filtered to the
// pointing rows. It shows nothing when the connection's schema is not loaded
// or no reference fills this row. Reads its ReferencedByModel and redraws on
// its changes; a click makes one open call. GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "TolvanUI/models/table/ReferencedByModel.h"

class QAbstractButton;
class QVBoxLayout;

namespace tolvan {
struct DBSchema;
}

namespace tolvan::ui {

struct RowDetail;

class ReferencedBySection : public QWidget {
    Q_OBJECT
public:
    // Opens the referencing table filtered to the reference, with the origin label.
    using Open = std::function<void(const ReferencedByModel::Reference&, const QString& originLabel)>;

    ReferencedBySection(ClientCalls calls, Open open, QWidget* parent = nullptr);

    // Shows the references of a row of `cardTable`; `schema` is the
    // connection's loaded schema, none when it is not loaded.
    void showRow(const std::string& connectionId, const DBTable& cardTable, const DBSchema* schema,
                 const RowDetail& detail);

    ReferencedByModel& model() const { return *model_; }
    // One button per reference, in order.
    const std::vector<QAbstractButton*>& rows() const { return rows_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void refreshRows();

    ReferencedByModel* model_ = nullptr;
    Open open_;
    QString rowTitle_;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<QAbstractButton*> rows_;
    std::vector<ReferencedByModel::Reference> shown_;
};

}  // namespace tolvan::ui
