/*
 * Lays out a project title and a sidebar toggle in one row, where the title label stands in until
 * setProjectPicker swaps in another widget. The title follows the project signals until that swap;
 * the toggle flips the panels model's hidden flag.
 */
#include "TolvanUI/views/window/StripFront.h"

#include <QHBoxLayout>
#include <QLabel>

#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/window/StripTexts.h"
#include "TolvanUI/views/theme/IconButton.h"

namespace tolvan::ui {

StripFront::StripFront(const ShellAreas& areas, FramePanels& panels, QWidget* parent)
    : QWidget(parent), projects_(&areas.projects), panels_(&panels) {
    setObjectName(QStringLiteral("stripFront"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 0, 0, 0);
    row_->setSpacing(6);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("projectTitle"));
    title_->setTextFormat(Qt::PlainText);
    QFont bold = title_->font();
    bold.setPixelSize(13);
    bold.setWeight(QFont::DemiBold);
    title_->setFont(bold);
    // Until a picker is set, picker_ and title_ are the same widget.
    picker_ = title_;
    row_->addWidget(picker_);
    sidebarToggle_ = new IconButton(QStringLiteral("sidebar.left"), StripTexts::sidebarHelp(), this);
    sidebarToggle_->setObjectName(QStringLiteral("sidebarToggle"));
    connect(sidebarToggle_, &QAbstractButton::clicked, this, [this] {
        if (panels_) panels_->setSidebarHidden(!panels_->sidebarHidden());
    });
    row_->addWidget(sidebarToggle_);
    connect(projects_, &ProjectScope::projectsChanged, this, &StripFront::refreshTitle);
    connect(projects_, &ProjectScope::projectIdChanged, this, &StripFront::refreshTitle);
    refreshTitle();
}

void StripFront::setProjectPicker(QWidget* picker) {
    // The layout hands back the old widget's item, which is ours to delete.
    delete row_->replaceWidget(picker_, picker);
    // On the first swap this also destroys the label behind title_, so title_ must be cleared
    // below. The picker passed in must not be the current one.
    delete picker_;
    picker_ = picker;
    title_ = nullptr;
}

void StripFront::refreshTitle() {
    // After a swap the project signals still arrive here, and the null title_ makes them do
    // nothing.
    if (title_ && projects_) title_->setText(projects_->windowTitle());
}

}  // namespace tolvan::ui
