#pragma once
// One result row, field by field, in a column beside a card's grid: a header
// with the row's title, Copy as JSON and Close, then each column's name and
// type beside its value: "NULL", a link that opens the referenced row, or
// the text (at most 8 lines). GUI thread only.

#include <functional>

#include <QWidget>

#include "TolvanUI/models/cards/RowDetail.h"

class QVBoxLayout;

namespace tolvan::ui {

class RowPanel : public QWidget {
    Q_OBJECT
public:
    // Opens the referenced table at a value, with the origin label.
    using OpenReference =
        std::function<void(const QueryResult::ForeignKey&, const std::string& value, const QString& label)>;
    using CopyText = std::function<void(const QString&)>;

    RowPanel(RowDetail detail, OpenReference open, CopyText copy, QWidget* parent = nullptr);

    const RowDetail& detail() const { return detail_; }
    QWidget* copyButton() const { return copy_; }
    QWidget* closeButton() const { return close_; }
    // Places `section` under the row's values, inside the scrolled part (a
    // table card's referenced-by section).
    void setBelow(QWidget* section);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RowDetail detail_;
    QWidget* copy_ = nullptr;
    QWidget* close_ = nullptr;
    QVBoxLayout* fields_ = nullptr;
};

}  // namespace tolvan::ui
