/*
 * Shows the row model at full height, without scroll bars or selection, and does its own clicks,
 * hover, menus and tool tips. Presses and releases do not reach QListView; each is mapped to a row
 * through indexAt(), where -1 means no row. When the model reports new rows, rowsMoved() updates
 * the spinner timer, the hover and the wanted height. Menus open only after setMenus() has
 * supplied their contents.
 */
#include "TolvanUI/views/sidebar/SidebarTree.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/sidebar/SidebarRowModel.h"
#include "TolvanUI/views/sidebar/TreeRowDelegate.h"

namespace tolvan::ui {

SidebarTree::SidebarTree(QWidget* parent) : QListView(parent) {
    rows_ = new SidebarRowModel(this);
    delegate_ = new TreeRowDelegate(this);
    setModel(rows_);
    setItemDelegate(delegate_);
    setObjectName(QStringLiteral("sidebarTree"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    // Without tracking, move events come only while a button is held, and hovering would not show.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    spinner_ = new QTimer(this);
    spinner_->setInterval(80);
    connect(spinner_, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn in 960 ms; 330 + 30 wraps to 0.
        phase_ = (phase_ + 30) % 360;
        viewport()->update();
    });
    connect(rows_, &SidebarRowModel::rowsReplaced, this, &SidebarTree::rowsMoved);
}

void SidebarTree::setMenus(MenuOf menuOf, Choose choose) {
    menuOf_ = std::move(menuOf);
    choose_ = std::move(choose);
}

void SidebarTree::rowsMoved() {
    const auto& rows = rows_->rows();
    const bool spinning = std::any_of(rows.begin(), rows.end(),
                                      [](const SidebarRow& r) { return r.trailing == SidebarRow::Trailing::Spinner; });
    // Starting a running timer begins its interval again, so frequent row updates could hold back
    // the tick.
    if (spinning && !spinner_->isActive()) spinner_->start();
    if (!spinning) spinner_->stop();
    // The hover is a row number and may point past the end once rows have left.
    if (hovered_ >= rows_->rowCount()) hovered_ = -1;
    // sizeHint() depends on the row count, so the surrounding layout has to ask again.
    updateGeometry();
}

QSize SidebarTree::sizeHint() const {
    return {QListView::sizeHint().width(), rows_->rowCount() * TreeRowDelegate::kRowHeight};
}

void SidebarTree::setHovered(int row) {
    if (row == hovered_) return;
    hovered_ = row;
    viewport()->update();
}

void SidebarTree::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
    event->accept();
}

void SidebarTree::mouseReleaseEvent(QMouseEvent* event) {
    const int row = indexAt(event->position().toPoint()).row();
    // A press and a release on empty space both give -1, hence the check that the row is real.
    const bool click = event->button() == Qt::LeftButton && row >= 0 && row == pressed_;
    pressed_ = -1;
    event->accept();
    // Emitted last, with the press already cleared, so a slot may change the rows.
    if (click) Q_EMIT rowClicked(row);
}

void SidebarTree::mouseDoubleClickEvent(QMouseEvent* event) {
    // Each click of a double click acts as a single click.
    mousePressEvent(event);
}

void SidebarTree::mouseMoveEvent(QMouseEvent* event) {
    setHovered(indexAt(event->position().toPoint()).row());
    QListView::mouseMoveEvent(event);
}

void SidebarTree::leaveEvent(QEvent* event) {
    // No move event follows once the pointer has left, so the hover is cleared here.
    setHovered(-1);
    QListView::leaveEvent(event);
}

QMenu* SidebarTree::openMenu() const { return menu_; }

bool SidebarTree::showMenu(int row, const QPoint& globalPos) {
    if (!menuOf_) return false;
    const std::vector<MenuItemData> items = menuOf_(row);
    const SidebarRow* shown = rows_->row(row);
    if (items.empty() || !shown) return false;
    if (menu_) menu_->close();
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SidebarTree> self(this);
    // popup() returns at once and the choice comes later. The row is copied because the model may
    // change meanwhile, and the view is held weakly because it may be gone.
    MenuBarBuilder::fill(menu_, items, [self, picked = *shown](const QString& id) {
        if (self && self->choose_) self->choose_(picked, id);
    });
    menu_->popup(globalPos);
    return true;
}

void SidebarTree::contextMenuEvent(QContextMenuEvent* event) {
    const int row = indexAt(event->pos()).row();
    if (row >= 0) showMenu(row, event->globalPos());
    // Accepted even without a menu, so the event does not go on to the parent widget.
    event->accept();
}

bool SidebarTree::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const SidebarRow* row = index.isValid() ? rows_->row(index.row()) : nullptr;
        const QString tip = row ? delegate_->toolTipAt(*row, visualRect(index), help->pos()) : QString();
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip.toHtmlEscaped(), viewport(), visualRect(index));
        // Handled here in full, so QListView does not show the model's own tool tip; the
        // delegate's text can depend on the place within the row.
        return true;
    }
    return QListView::viewportEvent(event);
}

}  // namespace tolvan::ui
