/*
 * Builds the new branch form, keeps its footer and Create button in step with the fields, and
 * starts the chosen step. Edits and place changes end in refresh(), while Create and the Return
 * key both end in create(). That method sends a worktree to the makeWorktree callback and the
 * other places to newBranch of the Git steps, then closes without waiting for an outcome.
 */
#include "TolvanUI/views/git/NewBranchSheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/git/questions/GitDialogTexts.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/design/fields/PartForm.h"

namespace tolvan::ui {

NewBranchSheet::NewBranchSheet(const GitAreas& areas, NewBranchDraft draft, MakeWorktree makeWorktree, QWidget* parent)
    : PartSheet(QString(), parent), areas_(areas), draft_(std::move(draft)), makeWorktree_(std::move(makeWorktree)) {
    target_ = GitDialogTexts::checkoutName(areas_.git, draft_.checkout);
    setTitle(GitSheetTexts::newBranchTitle(target_));
    setFixedWidth(520);

    name_ = new PartField(this);
    name_->setPlaceholderText(QStringLiteral("feature/task_1234_what"));
    name_->setAccessibleName(QStringLiteral("Name"));
    from_ = new PartField(this);
    from_->setPlaceholderText(QStringLiteral("HEAD"));
    from_->setAccessibleName(QStringLiteral("From"));
    std::vector<std::pair<QVariant, QString>> choices;
    // The offered places depend on ownBox(); each travels through the switcher as an int and is
    // cast back to Place when picked.
    for (const Place offered : GitSheetTexts::placesOffered(areas_.projects.ownBox()))
        choices.emplace_back(static_cast<int>(offered), GitSheetTexts::placeTitle(offered));
    switcher_ = PartSwitcher::segmented(choices, this);
    auto* form = new PartForm;
    form->addSection({},
                     {PartForm::row(QStringLiteral("Name"), name_), PartForm::row(QStringLiteral("From"), from_),
                      PartForm::row(QStringLiteral("Then"), switcher_)},
                     QStringLiteral(" "));
    setContent(form);
    // The form makes the footer's label; it is found by the text it was
    // made with and then follows the fields.
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->text() == QLatin1String(" ")) footer_ = label;
    if (footer_) {
        footer_->setTextFormat(Qt::PlainText);
        footer_->setWordWrap(true);
    }
    form->setMinimumHeight(form->widget()->sizeHint().height());

    cancel_ = addButton(QStringLiteral("Cancel"), false);
    create_ = addButton(QStringLiteral("Create"), true);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(create_, &QAbstractButton::clicked, this, &NewBranchSheet::create);
    connect(name_, &QLineEdit::textChanged, this, &NewBranchSheet::refresh);
    connect(from_, &QLineEdit::textChanged, this, &NewBranchSheet::refresh);
    connect(switcher_, &PartSwitcher::picked, this,
            [this](const QVariant& value) { setPlace(static_cast<Place>(value.toInt())); });

    // What the draft proposes; the name always starts empty.
    from_->setText(QString::fromStdString(draft_.from.value_or(std::string())));
    // A draft that asks for a worktree falls back to Here when the window is not on its own box.
    // setPlace() also does the first refresh, even if the start field stayed empty.
    setPlace(draft_.worktree && areas_.projects.ownBox() ? Place::Worktree : Place::Here);
    name_->setFocus();
}

void NewBranchSheet::setPlace(Place place) {
    // Refused before anything changes, so place_ keeps its earlier value.
    if (place == Place::Worktree && !areas_.projects.ownBox()) return;
    place_ = place;
    switcher_->setSelection(static_cast<int>(place));
    refresh();
}

void NewBranchSheet::refresh() {
    if (footer_) footer_->setText(GitSheetTexts::newBranchFooter(place_, from_->text(), target_));
    create_->setEnabled(!GitSheetTexts::trimmedBlanks(name_->text()).isEmpty());
}

void NewBranchSheet::create() {
    const QString name = GitSheetTexts::trimmedBlanks(name_->text());
    // Checked again although the button is disabled for a blank name: the Return key calls this
    // method directly.
    if (name.isEmpty()) return;
    const std::string branch = name.toStdString();
    const std::optional<std::string> from = GitSheetTexts::startPointSent(from_->text());
    if (place_ == Place::Worktree) {
        // The worktree is made from the repository's main checkout, which may differ from the
        // draft's checkout; true marks the branch as new.
        if (makeWorktree_) makeWorktree_(gitMainCheckoutPath(draft_.checkout), branch, true, from);
    } else {
        // The last argument is true only for Here, so the remaining place makes the branch without
        // switching to it.
        auto branching = areas_.steps.newBranch(draft_.checkout, branch, from, place_ == Place::Here);
    }
    accept();
}

void NewBranchSheet::keyPressEvent(QKeyEvent* event) {
    // Handled here so that Return creates whichever field has the focus; with Shift or another
    // modifier the key goes on to PartSheet.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        create();
        return;
    }
    PartSheet::keyPressEvent(event);
}

}  // namespace tolvan::ui
