/*
 * Puts the connections tree and its empty message in one column and shows one of them at a time.
 * The section's rowsChanged signal runs showRows(), which hands its rows to the tree; clicks and
 * menu choices go back to the section, and the empty message's button goes to the frame.
 */
#include "TolvanUI/views/sidebar/ConnectionsSectionView.h"

#include <QVBoxLayout>

#include "TolvanUI/models/sidebar/ConnectionRows.h"
#include "TolvanUI/models/sidebar/ConnectionsSection.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/views/sidebar/SidebarEmpty.h"
#include "TolvanUI/views/sidebar/SidebarRowModel.h"
#include "TolvanUI/views/sidebar/SidebarTree.h"

namespace tolvan::ui {

ConnectionsSectionView::ConnectionsSectionView(SidebarFrame& frame, QWidget* parent)
    : QWidget(parent), frame_(&frame), section_(&frame.connections()) {
    setObjectName(QStringLiteral("connectionsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    empty_ =
        new SidebarEmpty(QString::fromUtf8(ConnectionRows::kEmptyText), QString::fromUtf8(ConnectionRows::kEmptyAction),
                         QString::fromUtf8(ConnectionRows::kEmptyHelp), this);
    column->addWidget(empty_);
    tree_ = new SidebarTree(this);
    column->addWidget(tree_, 1);

    // The handlers hold weak pointers, so input that arrives after the frame or the section is
    // gone does nothing.
    QPointer<SidebarFrame> owner(&frame);
    connect(empty_, &SidebarEmpty::addClicked, this, [owner] {
        if (owner) owner->addConnection();
    });
    QPointer<ConnectionsSection> section(section_);
    connect(tree_, &SidebarTree::rowClicked, this, [section](int row) {
        if (section) section->activate(row);
    });
    // The menu is built from a row number, but the choice is passed on by connection id, which
    // does not depend on the row's position.
    tree_->setMenus([section](int row) { return section ? section->menu(row) : std::vector<MenuItemData>{}; },
                    [section](const SidebarRow& row, const QString& commandId) {
                        if (section) section->choose(commandId, row.connectionId);
                    });
    connect(section_, &ConnectionsSection::rowsChanged, this, &ConnectionsSectionView::showRows);
    showRows();
}

void ConnectionsSectionView::showRows() {
    if (!section_) return;
    const bool none = section_->isEmpty();
    empty_->setVisible(none);
    tree_->setVisible(!none);
    // Set even when the section is empty, so the hidden tree keeps no old rows.
    tree_->rows().setRows(section_->rows());
}

}  // namespace tolvan::ui
