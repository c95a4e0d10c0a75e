#pragma once
// Paints one row of the commits tab, 26 pixels and a 1-pixel line high:
// the short hash, the subject cut to one line, then at the trailing edge
// the author and the date relative to now in a 90-pixel column, on the
// hover fill while the pointer is over it. GUI thread only.

#include <functional>

#include <QStyledItemDelegate>

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

class CommitRowsModel;

class CommitRowsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 26;
    static constexpr int kLine = 1;
    static constexpr int kPadding = 12;
    static constexpr int kSpacing = 10;
    static constexpr int kDateWidth = 90;

    CommitRowsDelegate(const CommitRowsModel& rows, std::function<Clock::WallTime()> now, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CommitRowsModel& rows_;
    std::function<Clock::WallTime()> now_;
};

}  // namespace tolvan::ui
