/*
 * Shows questions held by the GitQuestionBoard as dialogs over the project window and carries the
 * answers back. A changed signal of the board refreshes the matching slot, whose make function
 * copies the record and opens an alert or sheet, or returns null when there is no record. The
 * alert's callback drops the dialog from the slot, clears the record, then runs a step or one of
 * answers_ with the copy. The conflict merge window differs: it is updated in place while its
 * merge stays the same. Slots must exist before signals are connected and before the first
 * refresh.
 */
#include "TolvanUI/views/git/GitDialogs.h"

#include <QDialog>
#include <QMessageBox>

#include "TolvanUI/models/git/questions/GitDialogTexts.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/questions/GitQuestionBoard.h"
#include "TolvanUI/views/git/ConflictMergeWindow.h"
#include "TolvanUI/views/git/GitAlertBox.h"
#include "TolvanUI/views/git/GitDialogSlot.h"
#include "TolvanUI/views/git/GitSheets.h"
#include "TolvanUI/views/git/NewBranchSheet.h"
#include "TolvanUI/views/merge/FileMergeView.h"

namespace tolvan::ui {
namespace {

using GitDialogsAnswer = std::function<void(const QString& id)>;

}  // namespace

// Slots come first, as slot() dereferences its entry untested; then the connections; last the
// refresh, which picks up records set before anything was connected. prefs_ is held as a
// reference, so it must outlive this object.
GitDialogs::GitDialogs(const GitAreas& areas, QWidget& window, Prefs& prefs, GitDialogAnswers answers)
    : QObject(&window), areas_(areas), window_(window), prefs_(prefs), answers_(std::move(answers)) {
    const auto place = [this](Dialog which, GitDialogSlot::Make make) {
        // The enum value is the index: Dialog::Switch is 0 and Dialog::NewBranch is 8, the last of
        // nine entries. A new value needs a larger array and its own place() line, or the refresh
        // loop at the end would dereference an empty pointer.
        slots_[static_cast<std::size_t>(which)] = std::make_unique<GitDialogSlot>(std::move(make));
    };
    place(Dialog::Switch, [this](int g) { return makeSwitch(g); });
    place(Dialog::Leave, [this](int g) { return makeLeave(g); });
    place(Dialog::Rollback, [this](int g) { return makeRollback(g); });
    place(Dialog::Pick, [this](int g) { return makePick(g); });
    // The generation is dropped here: the merge window's actions work with the record handed to
    // them and its id instead of asking isCurrent().
    place(Dialog::ConflictMerge, [this](int) { return makeConflictMerge(); });
    place(Dialog::Trust, [this](int g) { return makeTrust(g); });
    place(Dialog::ConflictPick, [this](int g) { return makeConflictPick(g); });
    place(Dialog::Removal, [this](int g) { return makeRemoval(g); });
    place(Dialog::NewBranch, [this](int g) { return makeNewBranch(g); });

    GitQuestionBoard& questions = areas_.steps.questions();
    const auto follow = [this, &questions](void (GitQuestionBoard::*changed)(), Dialog which) {
        // The signal carries no record; the make function reads whatever the board holds when the
        // refresh runs.
        connect(&questions, changed, this, [this, which] { slot(which).refresh(); });
    };
    follow(&GitQuestionBoard::pendingSwitchChanged, Dialog::Switch);
    follow(&GitQuestionBoard::pendingLeaveChanged, Dialog::Leave);
    follow(&GitQuestionBoard::pendingDiscardChanged, Dialog::Rollback);
    follow(&GitQuestionBoard::pendingPickChanged, Dialog::Pick);
    // Not through follow(): a plain refresh would replace the merge window even when only a detail
    // of its record changed, such as askCancel.
    connect(&questions, &GitQuestionBoard::conflictMergeChanged, this, [this] { conflictMergeChanged(); });
    follow(&GitQuestionBoard::trustQuestionChanged, Dialog::Trust);
    follow(&GitQuestionBoard::conflictPickChanged, Dialog::ConflictPick);
    follow(&GitQuestionBoard::pendingRemovalChanged, Dialog::Removal);
    follow(&GitQuestionBoard::newBranchDraftChanged, Dialog::NewBranch);
    sheets_ = new GitSheets(areas_, window_, answers_, this);
    // What was asked before the window showed.
    for (const auto& each : slots_) each->refresh();
}

// Defaulted here and not in the header, where GitDialogSlot is only declared: unique_ptr needs the
// full type to delete it.
GitDialogs::~GitDialogs() = default;

GitDialogSlot& GitDialogs::slot(Dialog which) const { return *slots_[static_cast<std::size_t>(which)]; }

QDialog* GitDialogs::shown(Dialog which) const { return slot(which).shown(); }

namespace {

// The alert of one place: it answers only while it is that place's dialog,
// clears its record first and then acts on the record it presented.
QDialog* gitDialogsAlert(GitDialogs* host, GitDialogSlot& place, int generation, QWidget& window, const GitAlert& alert,
                         std::function<void()> clear, GitDialogsAnswer act) {
    // The callback may run after the host is gone. The slot belongs to the host and is held by a
    // bare pointer, so self has to be tested before owner is used.
    QPointer<GitDialogs> self(host);
    GitDialogSlot* owner = &place;
    return GitAlertBox::open(&window, alert, [self, owner, generation, clear, act](const QString& id) {
        // A dialog that was replaced must not answer for its successor: if it was made with
        // generation 3 and the slot is now at 4, isCurrent(3) is false and the press is dropped.
        if (!self || !owner->isCurrent(generation)) return;
        // Before clear(), because a changed signal from the board leads to refresh(), which would
        // otherwise still find this closing dialog in the slot.
        owner->forget();
        if (clear) clear();
        // Cancel ends with the record cleared. Any other id reaches act, so a callback that
        // ignores the id takes each button but Cancel as a yes.
        if (id != QLatin1String(GitAlert::kCancel) && act) act(id);
    });
}

}  // namespace

// The record is copied before the alert opens, since the board's own is cleared before the answer
// is acted on; answerSwitch therefore gets the copy. The other alerts follow the same pattern.
QDialog* GitDialogs::makeSwitch(int generation) {
    GitQuestionBoard& questions = areas_.steps.questions();
    if (!questions.pendingSwitch()) return nullptr;
    const PendingSwitch presented = *questions.pendingSwitch();
    const GitAlert alert =
        GitDialogTexts::switchAlert(presented, GitDialogTexts::checkoutName(areas_.git, presented.checkout));
    // The callbacks hold the areas weakly and test them at each use, as a button can be pressed
    // long after this method has returned.
    const WeakAreas weak(areas_);
    return gitDialogsAlert(
        this, slot(Dialog::Switch), generation, window_, alert,
        [weak, id = presented.id()] {
            // Cleared by id, so that a newer record set in the meantime stays on the board.
            if (weak) weak->steps.questions().clearPendingSwitch(id);
        },
        [weak, presented](const QString& id) {
            if (!weak) return;
            // Only kTakeAlong carries the changes over; any other id that gets here means Stash. A
            // further button on this alert would need its own case.
            const GitDirtySwitch dirty =
                id == QLatin1String(GitDialogTexts::kTakeAlong) ? GitDirtySwitch::Carry : GitDirtySwitch::Stash;
            auto switching = weak->steps.answerSwitch(presented, dirty);
        });
}

QDialog* GitDialogs::makeLeave(int generation) {
    GitQuestionBoard& questions = areas_.steps.questions();
    if (!questions.pendingLeave()) return nullptr;
    const PendingLeave presented = *questions.pendingLeave();
    const GitAlert alert = GitDialogTexts::leaveAlert(
        presented, GitDialogTexts::checkoutName(areas_.git, presented.checkout), areas_.projects.ownBox());
    const WeakAreas weak(areas_);
    return gitDialogsAlert(
        this, slot(Dialog::Leave), generation, window_, alert,
        [weak, id = presented.id()] {
            if (weak) weak->steps.questions().clearPendingLeave(id);
        },
        [weak, presented](const QString& id) {
            if (!weak) return;
            if (id == QLatin1String(GitDialogTexts::kBranchFirst)) {
                weak->steps.makeBranchFirst(presented);
            } else if (id == QLatin1String(GitDialogTexts::kSwitchAnyway) && weak->projects.ownBox()) {
                // ownBox() shaped the alert when it opened and is asked again at the press. If it
                // no longer holds, the press clears the record and switches nothing.
                auto switching = weak->steps.switchAnyway(presented);
            }
        });
}

// The alert's callback ignores the id: a press other than Cancel is the confirmation.
QDialog* GitDialogs::makeRollback(int generation) {
    GitQuestionBoard& questions = areas_.steps.questions();
    if (!questions.pendingDiscard()) return nullptr;
    const PendingDiscard presented = *questions.pendingDiscard();
    const WeakAreas weak(areas_);
    return gitDialogsAlert(
        this, slot(Dialog::Rollback), generation, window_, GitDialogTexts::rollbackDialog(presented),
        [weak, id = presented.id()] {
            if (weak) weak->steps.questions().clearPendingDiscard(id);
        },
        [weak, presented](const QString&) {
            if (weak) auto discarding = weak->steps.confirmDiscard(presented);
        });
}

QDialog* GitDialogs::makePick(int generation) {
    GitQuestionBoard& questions = areas_.steps.questions();
    if (!questions.pendingPick()) return nullptr;
    const PendingPick presented = *questions.pendingPick();
    const WeakAreas weak(areas_);
    QPointer<GitDialogs> self(this);
    return gitDialogsAlert(
        this, slot(Dialog::Pick), generation, window_, GitDialogTexts::pickDialog(presented),
        [weak, id = presented.id()] {
            if (weak) weak->steps.questions().clearPendingPick(id);
        },
        [self, presented](const QString&) {
            // The pick is handed to answers_ and not to the steps, so the callback needs this
            // object alive. With no function set, the press only clears the record.
            if (self && self->answers_.pick) self->answers_.pick(presented);
        });
}

QDialog* GitDialogs::makeTrust(int generation) {
    GitQuestionBoard& questions = areas_.steps.questions();
    if (!questions.trustQuestion()) return nullptr;
    const TrustQuestion presented = *questions.trustQuestion();
    const WeakAreas weak(areas_);
    QPointer<GitDialogs> self(this);
    return gitDialogsAlert(
        this, slot(Dialog::Trust), generation, window_, GitDialogTexts::trustAlert(presented),
        [weak, id = presented.id()] {
            if (weak) weak->steps.questions().clearTrustQuestion(id);
        },
        [self, presented](const QString& id) {
            if (!self || !self->answers_.setTrust) return;
            // Trusting passes the fingerprint from the record the alert presented, not one read
            // afresh at the press. Stopping passes none. Another id changes nothing.
            if (id == QLatin1String(GitDialogTexts::kTrust))
                self->answers_.setTrust(presented.repo, presented.drivers.fingerprint, true);
            else if (id == QLatin1String(GitDialogTexts::kStopTrusting))
                self->answers_.setTrust(presented.repo, std::nullopt, false);
        });
}

QDialog* GitDialogs::makeConflictPick(int generation) {
    GitQuestionBoard& questions = areas_.steps.questions();
    if (!questions.conflictPick()) return nullptr;
    const ConflictPick presented = *questions.conflictPick();
    const WeakAreas weak(areas_);
    return gitDialogsAlert(
        this, slot(Dialog::ConflictPick), generation, window_, GitDialogTexts::conflictPickAlert(presented),
        [weak, id = presented.id()] {
            if (weak) weak->steps.questions().clearConflictPick(id);
        },
        [weak, presented](const QString& id) {
            if (!weak) return;
            // kOurs is the only id compared, so any other button except Cancel takes Theirs.
            const GitConflictSide side =
                id == QLatin1String(GitDialogTexts::kOurs) ? GitConflictSide::Ours : GitConflictSide::Theirs;
            auto taking = weak->steps.takeConflictSide(presented.checkout, presented.conflict.path, side);
        });
}

QDialog* GitDialogs::makeRemoval(int generation) {
    GitQuestionBoard& questions = areas_.steps.questions();
    if (!questions.pendingRemoval()) return nullptr;
    const PendingRemoval presented = *questions.pendingRemoval();
    // Worked out once, as the alert opens; later changes to the project list do not alter the text
    // showing.
    const QString explanation = presented.explanation(areas_.projects.projects(), areas_.projects.projectId());
    const WeakAreas weak(areas_);
    QPointer<GitDialogs> self(this);
    return gitDialogsAlert(
        this, slot(Dialog::Removal), generation, window_, GitDialogTexts::removalAlert(presented, explanation),
        [weak, id = presented.id()] {
            if (weak) weak->steps.questions().clearPendingRemoval(id);
        },
        [self, presented](const QString&) {
            if (self && self->answers_.remove) self->answers_.remove(presented, true);
        });
}

// Unlike the alerts, the sheet starts the step itself, so the handler here has no answer to act on
// and only tidies up the slot and the draft.
QDialog* GitDialogs::makeNewBranch(int generation) {
    GitQuestionBoard& questions = areas_.steps.questions();
    if (!questions.newBranchDraft()) return nullptr;
    const NewBranchDraft presented = *questions.newBranchDraft();
    auto* sheet = new NewBranchSheet(areas_, presented, answers_.makeWorktree, &window_);
    // The sheet deletes itself once closed, and the slot's QPointer then reads as null.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const WeakAreas weak(areas_);
    GitDialogSlot* owner = &slot(Dialog::NewBranch);
    QPointer<GitDialogs> self(this);
    // QDialog emits finished for accept and reject alike, so Create and Cancel both clear the
    // draft. The generation test keeps a replaced sheet from clearing anything.
    connect(sheet, &QDialog::finished, this, [self, owner, generation, weak, id = presented.id()] {
        if (!self || !owner->isCurrent(generation)) return;
        owner->forget();
        if (weak) weak->steps.questions().clearNewBranchDraft(id);
    });
    sheet->open();
    return sheet;
}

QDialog* GitDialogs::makeConflictMerge() {
    GitQuestionBoard& questions = areas_.steps.questions();
    const std::optional<ConflictMerge>& merge = questions.conflictMerge();
    // A record without a session shows no window, just as no record does.
    if (!merge || !merge->session) return nullptr;
    QPointer<GitDialogs> self(this);
    ConflictMergeWindow::Actions actions;
    actions.apply = [self](const ConflictMerge& shown, bool overwrite) {
        if (self && self->answers_.applyConflictMerge) self->answers_.applyConflictMerge(shown, overwrite);
    };
    actions.cancel = [self](const ConflictMerge& shown, bool force) {
        if (self && self->answers_.cancelConflictMerge) self->answers_.cancelConflictMerge(shown, force);
    };
    actions.reload = [self](const ConflictMerge& shown) {
        if (!self) return;
        // The window goes first; the fresh one comes from the disk and the
        // three sides, without the picks made here.
        self->areas_.steps.questions().clearConflictMerge(shown.id());
        if (self->answers_.openConflictMerge) self->answers_.openConflictMerge(shown.checkout, shown.path);
    };
    actions.keepMerging = [self](const ConflictMerge& shown) {
        if (!self) return;
        GitQuestionBoard& held = self->areas_.steps.questions();
        // The board may hold another merge by now; only the one this window showed may have its
        // question withdrawn. The board gives const access, so a copy is changed and set back.
        if (!held.conflictMerge() || held.conflictMerge()->id() != shown.id()) return;
        ConflictMerge kept = *held.conflictMerge();
        kept.askCancel = false;
        held.setConflictMerge(std::move(kept));
    };
    ConflictMergeWindow* window = ConflictMergeWindow::open(&window_, *merge, prefs_, std::move(actions));
    // The slot knows only the dialog from view(); the window itself is kept here because
    // conflictMergeChanged() needs its update() and shown().
    mergeWindow_ = window;
    window->update(*merge);
    return window->view();
}

// Decides between updating the open window and replacing it. mergeWindow_ is a QPointer that can
// have become null, so it is tested before its record is read.
void GitDialogs::conflictMergeChanged() {
    const std::optional<ConflictMerge>& merge = areas_.steps.questions().conflictMerge();
    // The same merge as the window shows: its bar and question follow the
    // record; another merge (or the same file merged afresh) replaces it.
    if (merge && mergeWindow_ && slot(Dialog::ConflictMerge).shown() && merge->id() == mergeWindow_->shown().id() &&
        merge->session == mergeWindow_->shown().session) {
        mergeWindow_->update(*merge);
        return;
    }
    // A cleared record also comes this way: makeConflictMerge() returns null and the place stays
    // empty.
    slot(Dialog::ConflictMerge).refresh();
}

}  // namespace tolvan::ui
