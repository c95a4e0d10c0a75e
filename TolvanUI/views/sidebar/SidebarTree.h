#pragma once
// A sidebar list: a QListView over sidebar rows drawn by TreeRowDelegate,
// with the hover fill under the pointer, tool tips for the part of the row
// under it, a single click per row and a context menu whose entries come
// from the section as data. The spinner turns while a row shows it. GUI
// thread only.

#include <functional>
#include <vector>

#include <QListView>
#include <QPointer>

#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/sidebar/SidebarRow.h"

class QMenu;
class QTimer;

namespace tolvan::ui {

class SidebarRowModel;
class TreeRowDelegate;

class SidebarTree : public QListView {
    Q_OBJECT
public:
    // The menu of a row; empty for a row without one. The chosen command
    // goes to `choose` after the menu closed, with the row as it was when
    // the menu opened.
    using MenuOf = std::function<std::vector<MenuItemData>(int row)>;
    using Choose = std::function<void(const SidebarRow& row, const QString& commandId)>;

    explicit SidebarTree(QWidget* parent = nullptr);

    SidebarRowModel& rows() const { return *rows_; }
    TreeRowDelegate& delegate() const { return *delegate_; }
    void setMenus(MenuOf menuOf, Choose choose);

    int hoveredRow() const { return hovered_; }
    int spinnerPhase() const { return phase_; }
    // The context menu open now, if any.
    QMenu* openMenu() const;
    // Opens the row's context menu at `globalPos`; false without entries.
    bool showMenu(int row, const QPoint& globalPos);
    // As tall as its rows: the sidebar's one scroll view scrolls them.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

Q_SIGNALS:
    void rowClicked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setHovered(int row);
    void rowsMoved();

    SidebarRowModel* rows_ = nullptr;
    TreeRowDelegate* delegate_ = nullptr;
    QTimer* spinner_ = nullptr;
    MenuOf menuOf_;
    Choose choose_;
    QPointer<QMenu> menu_;
    int hovered_ = -1;
    int pressed_ = -1;
    int phase_ = 0;
};

}  // namespace tolvan::ui
