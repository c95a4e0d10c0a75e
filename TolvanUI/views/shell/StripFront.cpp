/*
 * Shows the project title and a sidebar button at the front of the strip. The title label is only
 * the first occupant of the picker's slot: project signals refresh it until setProjectPicker puts
 * another widget there.
 */
#include "TolvanUI/views/shell/StripFront.h"

#include <QHBoxLayout>
#include <QLabel>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/window/StripTexts.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/views/theme/IconButton.h"

namespace tolvan::ui {

StripFront::StripFront(AppModel& model, WindowPanels& panels, QWidget* parent)
    : QWidget(parent), model_(&model), panels_(&panels) {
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
    // Both pointers name the same label until a picker replaces it.
    picker_ = title_;
    row_->addWidget(picker_);
    sidebarToggle_ = new IconButton(QStringLiteral("sidebar.left"), StripTexts::sidebarHelp(), this);
    sidebarToggle_->setObjectName(QStringLiteral("sidebarToggle"));
    // Reads the flag at click time and only flips it; the button holds no state of its own.
    connect(sidebarToggle_, &QAbstractButton::clicked, this, [this] {
        if (panels_) panels_->setSidebarHidden(!panels_->sidebarHidden());
    });
    row_->addWidget(sidebarToggle_);
    connect(&model.projectList(), &ProjectList::projectsChanged, this, &StripFront::refreshTitle);
    connect(&model.projectList(), &ProjectList::projectIdChanged, this, &StripFront::refreshTitle);
    // The signals report later changes only, so the first text is set here.
    refreshTitle();
}

void StripFront::setProjectPicker(QWidget* picker) {
    // The layout hands back the old widget's item, which is ours to delete.
    delete row_->replaceWidget(picker_, picker);
    // On the first call this deletes the label title_ points to, so title_ is cleared below and
    // refreshTitle does nothing from then on. The new picker must differ from the current one,
    // which is destroyed here.
    delete picker_;
    picker_ = picker;
    title_ = nullptr;
}

void StripFront::refreshTitle() {
    if (title_ && model_) title_->setText(model_->projectList().windowTitle());
}

}  // namespace tolvan::ui
