#pragma once
// The sidebar's Stack tab on screen: per compose stack a 22 px header row
// (chevron, title, the up summary while folded, "Ask Docker again."), its
// problem text and one row per service (state dot, name, ports or state
// word, a spinner while an action runs). A click on a header folds it; a
// click on a service opens its menu, as does a secondary click; the stop
// question asks before a stop. It draws what its ComposeSection says and
// hands every input back to it. GUI thread only.

#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/SidebarAreas.h"
#include "TolvanUI/models/sidebar/ComposeSection.h"

class QMenu;
class QMessageBox;

namespace tolvan::ui {

class ComposeSectionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;

    explicit ComposeSectionView(const SidebarAreas& areas, QWidget* parent = nullptr);

    ComposeSection& section() const { return *section_; }
    const std::vector<ComposeRowData>& shownRows() const { return rows_; }
    QRect rowRect(int index) const;
    // The "Ask Docker again." button of a header row.
    QRect reloadRect(int index) const;
    QMenu* openMenu() const;
    QMessageBox* stopAlert() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    int rowAt(const QPoint& pos) const;
    void relayout();
    void relayoutNow();
    void showMenu(int index, const QPoint& globalPos);
    void presentStop();

    ComposeSection* section_ = nullptr;  // child
    std::vector<ComposeRowData> rows_;
    QPointer<QMenu> menu_;
    QPointer<QMessageBox> alert_;
    CoalescedCall relayoutOnce_{this, [this] { relayoutNow(); }};
};

}  // namespace tolvan::ui
