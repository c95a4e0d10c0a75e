/*
 * Wires the parts of a window's Git area together and passes each verb on to the part that does
 * the work. The constructor builds the runner and the question board, then hands both to the other
 * parts, which is how they share busy marks and pending questions. After that the verbs hold no
 * logic of their own, apart from askPick(), which first checks the kind of card. The tasks they
 * return belong to the parts, and results pass through unchanged.
 */
#include "TolvanUI/models/git/steps/GitSteps.h"

#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/BranchActions.h"
#include "TolvanUI/models/git/steps/ConflictMerges.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/PickActions.h"
#include "TolvanUI/models/git/steps/RemovalActions.h"
#include "TolvanUI/models/git/steps/WorktreeActions.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/projects/ProjectList.h"

namespace tolvan::ui {

// Children, so they go with the area; the actions hold the runner and the
// questions by reference and are made after them.
GitSteps::GitSteps(ClientCalls calls, Reporter& reporter, ProjectList& projects, CardLookup& cards, GitState& git,
                   QObject* parent)
    : GitStepAreas(parent),
      runner_(new GitStepRunner(calls, reporter, git, projects, cards, this)),
      questions_(new GitQuestions(this)),
      branches_(new BranchActions(calls, reporter, git, *runner_, *questions_, this)),
      actions_(new GitActions(reporter, git, *runner_, *questions_, this)),
      worktrees_(new WorktreeActions(calls, reporter, git, *runner_, *questions_, this)),
      conflictMerges_(new ConflictMerges(calls, reporter, git, *runner_, *questions_, this)),
      picks_(new PickActions(reporter, git, projects, cards, *runner_, *questions_, this)),
      removals_(new RemovalActions(calls, reporter, git, projects, *runner_, *questions_, this)) {
    // The background fetch marks the checkouts it fetches busy here.
    git.availability().setStepRunner(*runner_);
    // Passes the runner's signal on as the area's own, so views that know only GitStepAreas learn
    // when to read gitBusy() again. Without it the map would change unnoticed by them.
    connect(runner_, &GitStepRunner::gitBusyChanged, this, &GitStepAreas::gitBusyChanged);
}

// Each verb is the part's own step; a task the part starts holds the part,
// which lives as long as this area.
const std::map<std::string, QString>& GitSteps::gitBusy() const { return runner_->gitBusy(); }
// Goes straight to the runner, which PickActions::pick() also calls when a pick stops on
// conflicts.
void GitSteps::openChanges(const std::string& checkout) { runner_->openChanges(checkout); }

// The verbs that return a task are plain functions, not coroutines: they hand back the part's task
// without awaiting it. Arguments taken by value are moved on into that call, because the verb's
// own parameters are gone once it returns, while the task may still be suspended. Giving the part
// a reference to one of them would leave it dangling.
QCoro::Task<> GitSteps::fetch(std::string checkout) { return branches_->fetch(std::move(checkout)); }
QCoro::Task<> GitSteps::pull(std::string checkout, GitPullMode mode) {
    return branches_->pull(std::move(checkout), mode);
}
QCoro::Task<> GitSteps::push(std::string checkout, bool force) { return branches_->push(std::move(checkout), force); }
QCoro::Task<> GitSteps::updateBranch(std::string branch, std::string repoId) {
    return branches_->updateBranch(std::move(branch), std::move(repoId));
}
// An empty "from" is passed on as it is; no starting point is filled in here.
QCoro::Task<> GitSteps::newBranch(std::string checkout, std::string name, std::optional<std::string> from,
                                  bool switchTo) {
    return branches_->newBranch(std::move(checkout), std::move(name), std::move(from), switchTo);
}
QCoro::Task<> GitSteps::goToCheckedOutWorktree(std::string branch, std::string repoId) {
    return branches_->goToCheckedOutWorktree(std::move(branch), std::move(repoId));
}
// The presented record travels by value, so the task keeps the question the user answered even if
// the board has cleared or replaced it by then.
QCoro::Task<> GitSteps::answerSwitch(PendingSwitch presented, GitDirtySwitch dirty) {
    return branches_->answerSwitch(std::move(presented), dirty);
}
QCoro::Task<> GitSteps::switchAnyway(PendingLeave presented) { return branches_->switchAnyway(std::move(presented)); }
// Returns no task, so a caller has nothing to await, unlike switchAnyway(), the other answer to
// the same question.
void GitSteps::makeBranchFirst(const PendingLeave& presented) { branches_->makeBranchFirst(presented); }

GitStepAreas::StageHook GitSteps::stageHook(std::string checkout) { return actions_->stageHook(std::move(checkout)); }
GitStepAreas::RollbackHook GitSteps::rollbackHook() { return actions_->rollbackHook(); }
QCoro::Task<> GitSteps::confirmDiscard(PendingDiscard presented) {
    return actions_->confirmDiscard(std::move(presented));
}
QCoro::Task<> GitSteps::takeConflictSide(std::string checkout, std::string path, GitConflictSide side) {
    return actions_->takeConflictSide(std::move(checkout), std::move(path), side);
}
// This verb, continueOperation(), stash() and applyStash() give the caller a result. It is
// optional, so the caller has to test it before reading it.
QCoro::Task<std::optional<GitActionResult>> GitSteps::commit(std::string checkout, std::string message, bool amend,
                                                             bool push) {
    return actions_->commit(std::move(checkout), std::move(message), amend, push);
}
QCoro::Task<std::optional<GitActionResult>> GitSteps::continueOperation(std::string checkout, GitOperationAction action,
                                                                        std::optional<std::string> message) {
    return actions_->continueOperation(std::move(checkout), action, std::move(message));
}

QCoro::Task<> GitSteps::makeWorktree(std::string repoId, std::string branch, bool newBranch,
                                     std::optional<std::string> from) {
    return worktrees_->makeWorktree(std::move(repoId), std::move(branch), newBranch, std::move(from));
}
void GitSteps::stashDraft(const std::string& checkout) { worktrees_->stashDraft(checkout); }
QCoro::Task<std::optional<GitActionResult>> GitSteps::stash(std::string checkout, std::optional<std::string> message) {
    return worktrees_->stash(std::move(checkout), std::move(message));
}
// The whole stash record is handed on, not just its index.
QCoro::Task<std::optional<GitActionResult>> GitSteps::applyStash(std::string checkout, GitStash stash,
                                                                 GitStashAction action) {
    return worktrees_->applyStash(std::move(checkout), std::move(stash), action);
}
QCoro::Task<> GitSteps::offerIgnoredFiles(GitWorktree worktree) {
    return worktrees_->offerIgnoredFiles(std::move(worktree));
}
QCoro::Task<> GitSteps::copyIgnoredFiles(GitWorktree worktree, std::vector<std::string> paths) {
    return worktrees_->copyIgnoredFiles(std::move(worktree), std::move(paths));
}

QCoro::Task<> GitSteps::openConflictMerge(std::string checkout, std::string path) {
    return conflictMerges_->openConflictMerge(std::move(checkout), std::move(path));
}
QCoro::Task<> GitSteps::applyConflictMerge(ConflictMerge merge, bool overwrite) {
    return conflictMerges_->applyConflictMerge(std::move(merge), overwrite);
}
// The record is only borrowed for the length of the call, as there is no task that could outlive
// it.
void GitSteps::cancelConflictMerge(const ConflictMerge& merge, bool force) {
    conflictMerges_->cancelConflictMerge(merge, force);
}

// Only a log card offers a pick.
void GitSteps::askPick(GitPick pick, const CardModel& log, const GitCommit& commit) {
    // The interface takes a CardModel, but PickActions needs a LogCardModel. For another kind of
    // card the cast gives null and the call ends without a question or a banner.
    if (const auto* card = dynamic_cast<const LogCardModel*>(&log)) picks_->askPick(pick, *card, commit);
}
// Second half of a pick: askPick() leaves a PendingPick on the board, and the confirmed record
// comes back here.
QCoro::Task<> GitSteps::pick(PendingPick pending) { return picks_->pick(std::move(pending)); }
QCoro::Task<> GitSteps::remove(PendingRemoval removal) { return removals_->remove(std::move(removal)); }

// The parts are not deleted in this destructor but by QObject's, which runs after the GitSteps
// part of the object is gone.
GitSteps::~GitSteps() = default;

}  // namespace tolvan::ui
