#pragma once
// The grid's table: rows painted whole by GridRowPainter (no widget or
// delegate per cell, uniform row heights), the cell range chosen with the
// mouse and the arrow keys, Enter to edit or open, Escape to clear, Ctrl+N
// and Ctrl+Backspace to add and delete rows, copy and paste. Hits on the
// pinned columns drawn over the scrolled table land on those columns. Every
// decision goes to the coordinator. GUI thread only.

#include <memory>

#include <QPointer>
#include <QTableView>

namespace tolvan::ui {

class GridTextCache;
class GridCoordinator;
class GridHeaderView;

class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);
    ~GridTableView() override;

    void setCoordinator(GridCoordinator* coordinator);
    GridCoordinator* coordinator() const;
    GridHeaderView* gridHeader() const;

    // The pinned block's width while its overlay shows over the scrolled
    // table, else 0.
    int frozenOverlayWidth() const;
    // The table position of a viewport x, with the pinned overlay taken into account.
    int positionAt(int x) const;

    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Typing finds no rows: a search would read every row of a large result.
    void keyboardSearch(const QString& search) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool handleCellPress(QMouseEvent* event, bool doubleClick);
    bool takesKeyChord(const QKeyEvent* event) const;
    void followCurrent(const QModelIndex& before, bool extend);

    QPointer<GridCoordinator> coordinator_;
    bool dragging_ = false;  // a cell range follows the pointer
    std::unique_ptr<GridTextCache> texts_;
};

}  // namespace tolvan::ui
