#pragma once
// The drag strip on a card's bottom edge: dragging sets the card's stored
// height (clamped to its kind's range, whole pixels), a double click clears
// it so the card falls back to its kind's default. The strip straddles the
// card's bottom edge, and where a control of the card (a footer's button, an
// edit bar's Save) lies under it, the control's pixels stay the control's: a
// press aimed at a button presses it. GUI thread only.

#include <optional>

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "TolvanUI/models/deck/CardCellRules.h"

namespace tolvan::ui {

class WorkspaceCard;

class CellResizeHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 12;
    // How far the strip reaches into the card; the rest lies in the room
    // under it.
    static constexpr int kIntoCard = kStripHeight / 2;

    CellResizeHandle(WorkspaceCard& card, HeightRange range, QWidget* parent = nullptr);
    // The card's height as shown now, where a drag starts from.
    void setStartHeight(double height) { shownHeight_ = height; }
    bool isDragging() const { return dragStart_.has_value(); }

    // Takes out of the strip's hit area the shown parts of the controls of
    // the widget it lies on; done before each press and hover the strip's
    // window routes, so controls that came, went or moved count at once.
    void leaveControlsTheirPixels();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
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
    QPointer<QWindow> routed_;  // the window whose mouse events are watched
};

}  // namespace tolvan::ui
