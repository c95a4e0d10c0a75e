#pragma once
// The pinned columns drawn over the table while it is scrolled sideways:
// the first `count` table columns of the rows in view, at their unscrolled
// places, with an edge line on the right. It takes no mouse events; the
// table maps hits here to the pinned columns. GUI thread only.

#include <memory>

#include <QPointer>
#include <QWidget>

namespace tolvan::ui {

class GridTextCache;
class GridCoordinator;
class GridTableView;

class FrozenColumnsView : public QWidget {
    Q_OBJECT
public:
    FrozenColumnsView(GridTableView& table, GridCoordinator& coordinator);
    ~FrozenColumnsView() override;

    int count() const { return count_; }
    void setCount(int count) { count_ = count; }
    // The right edge of the last pinned table column, unscrolled; 0 without columns.
    int frozenWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<GridTableView> table_;
    QPointer<GridCoordinator> coordinator_;
    int count_ = 2;
    std::unique_ptr<GridTextCache> texts_;
};

}  // namespace tolvan::ui
