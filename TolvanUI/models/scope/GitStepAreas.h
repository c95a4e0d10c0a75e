#pragma once
// The Git steps a view asks a window for, as verbs: bring up a checkout's
// changes, fetch, pull, push, make a branch and switch, stage, discard,
// commit, take a conflict's side, continue a stopped operation, make a
// worktree, stash, copy ignored files, resolve in the merge window, pick and
// remove; beside them the checkouts a step is running on and the window's
// pending Git questions, whose answers are these verbs. The window's Git
// steps implement it; a view's test hands FakeGitSteps. A task that
// outlives a call holds a QPointer to it. GUI thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanUI/models/scope/questions/DiffStageRequest.h"
#include "TolvanUI/models/scope/questions/GitQuestionBoard.h"

namespace tolvan::ui {

class CardModel;

class GitStepAreas : public QObject {
    Q_OBJECT
public:
    // A changes card's stage, unstage or discard of whole paths or of one
    // hunk (with the hunk as the card showed it; required with a hunk).
    using StageHook = std::function<void(const DiffStageRequest& request)>;
    // A changes card's rollback of files, named and counted for the question.
    using RollbackHook = std::function<void(PendingDiscard discard)>;

    explicit GitStepAreas(QObject* parent = nullptr) : QObject(parent) {}

    // Checkout to the label of the step running on it.
    virtual const std::map<std::string, QString>& gitBusy() const = 0;
    bool isBusy(const std::string& checkout) const { return gitBusy().contains(checkout); }
    // The questions and sheets pending in the window, at most one of each kind.
    virtual GitQuestionBoard& questions() const = 0;

    // Focuses the checkout's changes card of its uncommitted changes, or opens one.
    virtual void openChanges(const std::string& checkout) = 0;

    // Branches and remotes.
    virtual QCoro::Task<> fetch(std::string checkout) = 0;
    virtual QCoro::Task<> pull(std::string checkout, GitPullMode mode) = 0;
    virtual QCoro::Task<> push(std::string checkout, bool force) = 0;
    // Pulls the worktree that has `branch` checked out, else updates the
    // branch from the repository's active checkout.
    virtual QCoro::Task<> updateBranch(std::string branch, std::string repoId) = 0;
    virtual QCoro::Task<> newBranch(std::string checkout, std::string name, std::optional<std::string> from,
                                    bool switchTo) = 0;
    // Works in the worktree that has `branch`, else switches to it.
    virtual QCoro::Task<> goToCheckedOutWorktree(std::string branch, std::string repoId) = 0;
    // Answers to the switch questions, with the record the dialog presented.
    virtual QCoro::Task<> answerSwitch(PendingSwitch presented, GitDirtySwitch dirty) = 0;
    virtual QCoro::Task<> switchAnyway(PendingLeave presented) = 0;
    virtual void makeBranchFirst(const PendingLeave& presented) = 0;

    // A checkout's changes: the hooks a changes card calls, the confirmed
    // rollback, a conflict's side, the commit and the stopped operation's
    // way out (each a result when it ran and succeeded).
    virtual StageHook stageHook(std::string checkout) = 0;
    virtual RollbackHook rollbackHook() = 0;
    virtual QCoro::Task<> confirmDiscard(PendingDiscard presented) = 0;
    virtual QCoro::Task<> takeConflictSide(std::string checkout, std::string path, GitConflictSide side) = 0;
    virtual QCoro::Task<std::optional<GitActionResult>> commit(std::string checkout, std::string message, bool amend,
                                                               bool push) = 0;
    virtual QCoro::Task<std::optional<GitActionResult>> continueOperation(std::string checkout,
                                                                          GitOperationAction action,
                                                                          std::optional<std::string> message) = 0;

    // Worktrees, stashes and ignored files.
    virtual QCoro::Task<> makeWorktree(std::string repoId, std::string branch, bool newBranch,
                                       std::optional<std::string> from) = 0;
    // Opens the stash sheet on a drafted name.
    virtual void stashDraft(const std::string& checkout) = 0;
    virtual QCoro::Task<std::optional<GitActionResult>> stash(std::string checkout,
                                                              std::optional<std::string> message) = 0;
    virtual QCoro::Task<std::optional<GitActionResult>> applyStash(std::string checkout, GitStash stash,
                                                                   GitStashAction action) = 0;
    // Asks what would be copied into `worktree` and opens the copy sheet.
    virtual QCoro::Task<> offerIgnoredFiles(GitWorktree worktree) = 0;
    virtual QCoro::Task<> copyIgnoredFiles(GitWorktree worktree, std::vector<std::string> paths) = 0;

    // The conflict merge window.
    virtual QCoro::Task<> openConflictMerge(std::string checkout, std::string path) = 0;
    virtual QCoro::Task<> applyConflictMerge(ConflictMerge merge, bool overwrite) = 0;
    virtual void cancelConflictMerge(const ConflictMerge& merge, bool force) = 0;

    // A log card's cherry-pick or revert of one of its commits: leaves the
    // confirmation, or says why not; then the confirmed pick. Beside them the
    // confirmed removal.
    virtual void askPick(GitPick pick, const CardModel& log, const GitCommit& commit) = 0;
    virtual QCoro::Task<> pick(PendingPick pending) = 0;
    virtual QCoro::Task<> remove(PendingRemoval removal) = 0;

Q_SIGNALS:
    void gitBusyChanged();
};

}  // namespace tolvan::ui
