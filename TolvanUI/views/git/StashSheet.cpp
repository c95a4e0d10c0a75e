#include "TolvanUI/views/git/StashSheet.h"

#include <QKeyEvent>

#include "TolvanUI/models/git/questions/GitDialogTexts.h"
#include "TolvanUI/models/git/questions/GitSheetTexts.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/design/fields/PartForm.h"

namespace tolvan::ui {

StashSheet::StashSheet(const GitAreas& areas, StashDraft draft, Stash stash, QWidget* parent)
    : PartSheet(GitSheetTexts::stashTitle(GitDialogTexts::checkoutName(areas.git, draft.checkout)), parent),
      draft_(std::move(draft)),
      stashAction_(std::move(stash)) {
    setFixedWidth(480);
    name_ = new PartField(this);
    name_->setPlaceholderText(QStringLiteral("wip on main"));
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setText(QString::fromStdString(draft_.name));
    // The field is the whole row, its label hidden: beside a label it was
    // pushed against the row's edge at its own narrow width.
    auto* form = new PartForm;
    form->addSection({}, {name_}, QString::fromLatin1(GitSheetTexts::kStashFooter));
    setContent(form);
    form->setMinimumHeight(form->widget()->sizeHint().height());
    cancel_ = addButton(QStringLiteral("Cancel"), false);
    stash_ = addButton(QStringLiteral("Stash"), true);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(stash_, &QAbstractButton::clicked, this, &StashSheet::run);
    name_->setFocus();
    name_->selectAll();
}

void StashSheet::run() {
    // As typed: a blank name lets git write its own message.
    if (stashAction_) stashAction_(draft_.checkout, name_->text().toStdString());
    accept();
}

void StashSheet::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        run();
        return;
    }
    PartSheet::keyPressEvent(event);
}

}  // namespace tolvan::ui
