#pragma once
// The headers of the pinned columns drawn over the scrolled header, with an
// edge line on the right. It takes no mouse events; the header maps clicks
// here to the pinned columns. GUI thread only.

#include <QPointer>
#include <QWidget>

namespace tolvan::ui {

class GridTableView;

class FrozenHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit FrozenHeaderView(GridTableView& table);

    int count() const { return count_; }
    void setCount(int count) { count_ = count; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<GridTableView> table_;
    int count_ = 2;
};

}  // namespace tolvan::ui
