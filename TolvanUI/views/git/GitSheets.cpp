/*
 * Shows the stash sheet and the copy-ignored sheet while the GitQuestionBoard holds a draft for
 * them. A changed signal refreshes the matching slot, whose make function builds the sheet from
 * the draft. What the person enters goes from the sheet straight to a function in answers_, while
 * the sheet's finished signal separately empties the slot and clears the draft by its id.
 */
#include "TolvanUI/views/git/GitSheets.h"

#include <QDialog>
#include <QPointer>

#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/questions/GitQuestionBoard.h"
#include "TolvanUI/views/git/CopyIgnoredSheet.h"
#include "TolvanUI/views/git/GitDialogAnswers.h"
#include "TolvanUI/views/git/GitDialogSlot.h"
#include "TolvanUI/views/git/StashSheet.h"

namespace tolvan::ui {

// Both slots are filled before the connections and the first refresh, since slot() dereferences
// its entry untested. The refresh at the end shows drafts that were already set.
GitSheets::GitSheets(const GitAreas& areas, QWidget& window, const GitDialogAnswers& answers, QObject* parent)
    : QObject(parent), areas_(areas), window_(window), answers_(answers) {
    slots_[static_cast<std::size_t>(Sheet::Stash)] =
        std::make_unique<GitDialogSlot>([this](int g) { return makeStash(g); });
    slots_[static_cast<std::size_t>(Sheet::CopyIgnored)] =
        std::make_unique<GitDialogSlot>([this](int g) { return makeCopyIgnored(g); });
    GitQuestionBoard& questions = areas_.steps.questions();
    connect(&questions, &GitQuestionBoard::stashDraftChanged, this, [this] { slot(Sheet::Stash).refresh(); });
    connect(&questions, &GitQuestionBoard::copyIgnoredChanged, this, [this] { slot(Sheet::CopyIgnored).refresh(); });
    for (const auto& each : slots_) each->refresh();
}

// Defined here because deleting the slots needs GitDialogSlot's full type, which the header only
// declares.
GitSheets::~GitSheets() = default;

GitDialogSlot& GitSheets::slot(Sheet which) const { return *slots_[static_cast<std::size_t>(which)]; }

QDialog* GitSheets::shown(Sheet which) const { return slot(which).shown(); }

QDialog* GitSheets::makeStash(int generation) {
    const std::optional<StashDraft>& draft = areas_.steps.questions().stashDraft();
    if (!draft) return nullptr;
    QPointer<GitSheets> self(this);
    auto* sheet = new StashSheet(
        areas_, *draft,
        [self](std::string checkout, std::string name) {
            // The sheet's answer is passed on only while this presenter lives and a stash function
            // is set.
            if (self && self->answers_.stash) self->answers_.stash(std::move(checkout), std::move(name));
        },
        &window_);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    GitDialogSlot* owner = &slot(Sheet::Stash);
    const WeakAreas weak(areas_);
    // draft refers to the board's own record, so its id is copied into the handler now; by the
    // time the sheet closes that record may be gone or replaced.
    connect(sheet, &QDialog::finished, this, [self, owner, generation, weak, id = draft->id()] {
        if (!self || !owner->isCurrent(generation)) return;
        // Forgotten before the draft is cleared, so that a refresh set off by clearing does not
        // find the closing sheet.
        owner->forget();
        if (weak) weak->steps.questions().clearStashDraft(id);
    });
    sheet->open();
    return sheet;
}

QDialog* GitSheets::makeCopyIgnored(int generation) {
    const std::optional<CopyIgnoredDraft>& draft = areas_.steps.questions().copyIgnored();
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
    const WeakAreas weak(areas_);
    // Runs however the sheet ends. One replaced by a newer offer fails the generation test and
    // leaves that offer alone.
    connect(sheet, &QDialog::finished, this, [self, owner, generation, weak, id = draft->id()] {
        if (!self || !owner->isCurrent(generation)) return;
        owner->forget();
        if (weak) weak->steps.questions().clearCopyIgnored(id);
    });
    sheet->open();
    return sheet;
}

}  // namespace tolvan::ui
