#pragma once
// The grid's column header: two lines per column (the name, then the type
// and any referenced table), the sort mark on the side away from the text,
// and the row-number column kept first. Clicks on the pinned headers drawn
// over the scrolled header go to the pinned columns. GUI thread only.

#include <optional>

#include <QHeaderView>
#include <QPointer>

#include "TolvanUI/views/grid/GridCoordinator.h"

namespace tolvan::ui {

class GridCoordinator;

class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget* parent = nullptr);

    void setCoordinator(GridCoordinator* coordinator) { coordinator_ = coordinator; }
    // The sorted column (logical index) and its direction; none for no mark.
    void setSortMark(std::optional<int> logical, bool descending);
    std::optional<int> sortMarkColumn() const { return sortColumn_; }
    bool sortDescending() const { return sortDescending_; }

    // Paints one section into any widget: the header itself or its pinned overlay.
    void drawSection(QPainter& painter, const QRect& rect, int logical) const;

Q_SIGNALS:
    // A click on a section's header (logical index), also through the pinned overlay.
    void columnClicked(int logical);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The logical index under a header x while the pinned overlay shows there; -1 otherwise.
    int frozenSectionAt(int x) const;
    void keepRowNumbersFirst(int logical, int oldVisual, int newVisual);

    QPointer<GridCoordinator> coordinator_;
    std::optional<int> sortColumn_;
    bool sortDescending_ = false;
    int frozenPress_ = -1;  // a press on the pinned overlay, by logical index
};

}  // namespace tolvan::ui
