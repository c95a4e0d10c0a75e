#pragma once
// The drag strip on a card's bottom edge: dragging sets the card's stored
// height (clamped to its kind's range, whole pixels), a double click clears
// it so the card falls back to its kind's default. GUI thread only.

#include <optional>

#include <QWidget>

#include "TolvanUI/models/deck/CardCellRules.h"

namespace tolvan::ui {

class WorkspaceCard;

class CellResizeHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 12;

    CellResizeHandle(WorkspaceCard& card, HeightRange range, QWidget* parent = nullptr);
    // The card's height as shown now, where a drag starts from.
    void setStartHeight(double height) { shownHeight_ = height; }
    bool isDragging() const { return dragStart_.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    WorkspaceCard& card_;
    HeightRange range_;
    double shownHeight_ = 0;
    std::optional<double> dragStart_;  // the height when the drag began
    double pressY_ = 0;                // global y of the press
    bool hovered_ = false;
};

}  // namespace tolvan::ui
