#pragma once
// Paints one commit row of a log card, 22 px high: its slice of the commit
// graph in the reserved columns, the short hash, the subject cut to fit, the
// change figures once its detail is loaded, the author and the date relative
// to now. Reads the card's model at paint time and keeps nothing per row, so
// a list of any length paints only what is on screen. GUI thread only.

#include <functional>

#include <QStyledItemDelegate>

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

class LogCardModel;

class LogRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kInset = 6;

    LogRowDelegate(LogCardModel& log, std::function<Clock::WallTime()> now, QObject* parent = nullptr);

    // The graph columns every row reserves (0: none).
    void setColumns(int columns) { columns_ = columns; }
    int columns() const { return columns_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    LogCardModel& log_;
    std::function<Clock::WallTime()> now_;
    int columns_ = 0;
};

}  // namespace tolvan::ui
