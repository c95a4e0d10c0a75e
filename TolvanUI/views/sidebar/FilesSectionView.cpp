/*
 * Stacks pack prompts, tree and empty notice in one column and ties them to a FilesSection held
 * through a QPointer. Row clicks and menu choices go straight to the section; its rowsChanged and
 * removingChanged signals lead back to showRows and presentRemoval, which read the state anew. The
 * removal question opens without blocking, so its answer arrives later and carries the id of the
 * root it was asked about.
 */
#include "TolvanUI/views/sidebar/FilesSectionView.h"

#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "TolvanUI/models/sidebar/FilesSection.h"
#include "TolvanUI/models/sidebar/FilesSectionRows.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/views/connections/ConnectionRemovalAlert.h"
#include "TolvanUI/views/languages/PackPrompts.h"
#include "TolvanUI/views/sidebar/SidebarEmpty.h"
#include "TolvanUI/views/sidebar/SidebarRowModel.h"
#include "TolvanUI/views/sidebar/SidebarTree.h"

namespace tolvan::ui {

FilesSectionView::FilesSectionView(SidebarFrame& frame, LanguageControls& languages, QWidget* parent)
    : QWidget(parent), section_(&frame.filesSection()) {
    setObjectName(QStringLiteral("filesSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    prompts_ = new PackPrompts(languages, this);
    column->addWidget(prompts_);
    tree_ = new SidebarTree(this);
    column->addWidget(tree_, 1);
    empty_ = new SidebarEmpty(QString::fromUtf8(FilesSectionRows::kEmptyText),
                              QString::fromUtf8(FilesSectionRows::kEmptyAction),
                              QString::fromUtf8(FilesSectionRows::kEmptyHelp), this);
    column->addWidget(empty_);
    column->addStretch(0);

    // The callbacks capture this guarded copy, so a click that comes after the section is gone
    // does nothing and a menu request gets an empty list.
    QPointer<FilesSection> section(section_);
    connect(empty_, &SidebarEmpty::addClicked, this, [section] {
        if (section) section->addFolder();
    });
    connect(tree_, &SidebarTree::rowClicked, this, [section](int row) {
        if (section) section->activate(row);
    });
    tree_->setMenus([section](int row) { return section ? section->menu(row) : std::vector<MenuItemData>{}; },
                    [section](const SidebarRow& row, const QString& commandId) {
                        if (section) section->choose(commandId, row);
                    });
    connect(section_, &FilesSection::rowsChanged, this, &FilesSectionView::showRows);
    connect(section_, &FilesSection::removingChanged, this, &FilesSectionView::presentRemoval);
    showRows();
}

void FilesSectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (section_) section_->setShown(true);
}

void FilesSectionView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (section_) section_->setShown(false);
}

void FilesSectionView::showRows() {
    if (!section_) return;
    // Pins without roots make this true while rows() still has entries, so the notice and the list
    // then show together.
    const bool none = section_->isEmpty();
    empty_->setVisible(none);
    // Without roots the list holds the pins only, as tall as they are.
    tree_->setVisible(!section_->rows().empty());
    // The cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(tree_, none ? 0 : 1);
    tree_->rows().setRows(section_->rows());
}

void FilesSectionView::presentRemoval() {
    if (!section_) return;
    const std::optional<FileRoot>& removing = section_->removing();
    if (!removing) {
        if (alert_ && alert_->isVisible()) alert_->close();
        return;
    }
    // Closing emits finished, so the old alert is disconnected first; otherwise replacing it would
    // send a false answer for the earlier root.
    if (alert_) {
        alert_->disconnect(this);
        alert_->close();
    }
    const auto made =
        ConnectionRemovalAlert::make(this, FilesSection::removalTitle(removing), section_->removalNote(*removing));
    alert_ = made.alert;
    QPushButton* remove = made.remove;
    QPointer<FilesSection> section(section_);
    QPointer<QMessageBox> alert(alert_);
    // Copied because `removing` refers to the section's own state, which can change while the
    // alert is open.
    const std::string presented = removing->id;
    connect(alert_, &QDialog::finished, this, [section, alert, remove, presented] {
        // Only a click on the remove button answers true; any other way of closing answers false.
        if (section) section->answerRemoval(presented, alert && alert->clickedButton() == remove);
    });
    alert_->open();
}

}  // namespace tolvan::ui
