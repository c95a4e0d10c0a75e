#include "TolvanUI/views/git/GitSheets.h"

#include <QDialog>
#include <QPointer>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/questions/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/views/git/CopyIgnoredSheet.h"
#include "TolvanUI/views/git/GitDialogAnswers.h"
#include "TolvanUI/views/git/GitDialogSlot.h"
#include "TolvanUI/views/git/StashSheet.h"

namespace tolvan::ui {

GitSheets::GitSheets(AppModel& model, QWidget& window, const GitDialogAnswers& answers, QObject* parent)
    : QObject(parent), model_(model), window_(window), answers_(answers) {
    slots_[static_cast<std::size_t>(Sheet::Stash)] =
        std::make_unique<GitDialogSlot>([this](int g) { return makeStash(g); });
    slots_[static_cast<std::size_t>(Sheet::CopyIgnored)] =
        std::make_unique<GitDialogSlot>([this](int g) { return makeCopyIgnored(g); });
    GitQuestions& questions = model_.gitSteps().questions();
    connect(&questions, &GitQuestions::stashDraftChanged, this, [this] { slot(Sheet::Stash).refresh(); });
    connect(&questions, &GitQuestions::copyIgnoredChanged, this, [this] { slot(Sheet::CopyIgnored).refresh(); });
    for (const auto& each : slots_) each->refresh();
}

GitSheets::~GitSheets() = default;

GitDialogSlot& GitSheets::slot(Sheet which) const { return *slots_[static_cast<std::size_t>(which)]; }

QDialog* GitSheets::shown(Sheet which) const { return slot(which).shown(); }

QDialog* GitSheets::makeStash(int generation) {
    const std::optional<StashDraft>& draft = model_.gitSteps().questions().stashDraft();
    if (!draft) return nullptr;
    QPointer<GitSheets> self(this);
    auto* sheet = new StashSheet(
        model_, *draft,
        [self](std::string checkout, std::string name) {
            if (self && self->answers_.stash) self->answers_.stash(std::move(checkout), std::move(name));
        },
        &window_);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    GitDialogSlot* owner = &slot(Sheet::Stash);
    QPointer<AppModel> model(&model_);
    connect(sheet, &QDialog::finished, this, [self, owner, generation, model, id = draft->id()] {
        if (!self || !owner->isCurrent(generation)) return;
        owner->forget();
        if (model) model->gitSteps().questions().clearStashDraft(id);
    });
    sheet->open();
    return sheet;
}

QDialog* GitSheets::makeCopyIgnored(int generation) {
    const std::optional<CopyIgnoredDraft>& draft = model_.gitSteps().questions().copyIgnored();
    if (!draft) return nullptr;
    QPointer<GitSheets> self(this);
    auto* sheet = new CopyIgnoredSheet(
        *draft,
        [self](CopyIgnoredDraft offer, std::vector<std::string> paths) {
            if (self && self->answers_.copyIgnoredFiles)
                self->answers_.copyIgnoredFiles(std::move(offer), std::move(paths));
        },
        &window_);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    GitDialogSlot* owner = &slot(Sheet::CopyIgnored);
    QPointer<AppModel> model(&model_);
    connect(sheet, &QDialog::finished, this, [self, owner, generation, model, id = draft->id()] {
        if (!self || !owner->isCurrent(generation)) return;
        owner->forget();
        if (model) model->gitSteps().questions().clearCopyIgnored(id);
    });
    sheet->open();
    return sheet;
}

}  // namespace tolvan::ui
