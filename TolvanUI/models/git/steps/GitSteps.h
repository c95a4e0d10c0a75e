/*
 * Declares the area that joins the Git parts behind the GitStepAreas interface. Views call the
 * overridden verbs, the window's wiring reaches the parts through the accessors, and both end up
 * at the same objects. Questions raised by one verb wait on the shared board until another verb
 * brings the answer, as with askPick() and pick().
 */
#pragma once
// A window's Git steps as one area: the step runner with its busy marks,
// the pending Git questions, the branch actions and the everyday change
// actions (staging, commits, conflict sides, operations), worktrees and
// stashes, the conflict merge window, cherry-pick and revert, and removals.
// Owned by the window model; views reach it as GitStepAreas, whose verbs it
// hands to the part that runs them. GUI thread only.

#include <memory>

#include <QObject>

#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

namespace tolvan::ui {

// This header uses these classes only through pointers and references, so declaring them is
// enough. The source file includes the full types of the parts it builds and calls.
class BranchActions;
class CardLookup;
class ConflictMerges;
class GitActions;
class GitState;
class GitStepRunner;
class PickActions;
class ProjectList;
class RemovalActions;
class Reporter;
class WorktreeActions;

class GitSteps : public GitStepAreas {
    Q_OBJECT
public:
    // The references are not owned. The parts keep working with these objects after the
    // constructor returns, so they have to outlive the area.
    GitSteps(ClientCalls calls, Reporter& reporter, ProjectList& projects, CardLookup& cards, GitState& git,
             QObject* parent = nullptr);
    ~GitSteps() override;

    // The parts, for the window's own wiring and the parts' tests.
    GitStepRunner& runner() const { return *runner_; }
    // The accessors return references to parts owned by the area, valid only as long as it lives.
    // They never meet a null pointer, since the constructor fills every one of these members.
    BranchActions& branches() const { return *branches_; }
    GitActions& actions() const { return *actions_; }
    WorktreeActions& worktrees() const { return *worktrees_; }
    ConflictMerges& conflictMerges() const { return *conflictMerges_; }
    PickActions& picks() const { return *picks_; }
    RemovalActions& removals() const { return *removals_; }

    const std::map<std::string, QString>& gitBusy() const override;
    // Returns the same board the parts were built with, so a question set by a part is visible
    // here at once.
    GitQuestions& questions() const override { return *questions_; }
    void openChanges(const std::string& checkout) override;

    QCoro::Task<> fetch(std::string checkout) override;
    QCoro::Task<> pull(std::string checkout, GitPullMode mode) override;
    QCoro::Task<> push(std::string checkout, bool force) override;
    QCoro::Task<> updateBranch(std::string branch, std::string repoId) override;
    QCoro::Task<> newBranch(std::string checkout, std::string name, std::optional<std::string> from,
                            bool switchTo) override;
    QCoro::Task<> goToCheckedOutWorktree(std::string branch, std::string repoId) override;
    QCoro::Task<> answerSwitch(PendingSwitch presented, GitDirtySwitch dirty) override;
    QCoro::Task<> switchAnyway(PendingLeave presented) override;
    void makeBranchFirst(const PendingLeave& presented) override;

    // The hooks are callables handed out for later use, not steps that run now.
    StageHook stageHook(std::string checkout) override;
    RollbackHook rollbackHook() override;
    QCoro::Task<> confirmDiscard(PendingDiscard presented) override;
    QCoro::Task<> takeConflictSide(std::string checkout, std::string path, GitConflictSide side) override;
    QCoro::Task<std::optional<GitActionResult>> commit(std::string checkout, std::string message, bool amend,
                                                       bool push) override;
    QCoro::Task<std::optional<GitActionResult>> continueOperation(std::string checkout, GitOperationAction action,
                                                                  std::optional<std::string> message) override;

    QCoro::Task<> makeWorktree(std::string repoId, std::string branch, bool newBranch,
                               std::optional<std::string> from) override;
    void stashDraft(const std::string& checkout) override;
    // stashDraft() prepares the sheet and this verb does the stashing; the message is optional and
    // is passed on as given.
    QCoro::Task<std::optional<GitActionResult>> stash(std::string checkout,
                                                      std::optional<std::string> message) override;
    QCoro::Task<std::optional<GitActionResult>> applyStash(std::string checkout, GitStash stash,
                                                           GitStashAction action) override;
    QCoro::Task<> offerIgnoredFiles(GitWorktree worktree) override;
    QCoro::Task<> copyIgnoredFiles(GitWorktree worktree, std::vector<std::string> paths) override;

    QCoro::Task<> openConflictMerge(std::string checkout, std::string path) override;
    QCoro::Task<> applyConflictMerge(ConflictMerge merge, bool overwrite) override;
    void cancelConflictMerge(const ConflictMerge& merge, bool force) override;

    // The log and the commit are borrowed for the call. What has to last until the answer is
    // copied into the PendingPick.
    void askPick(GitPick pick, const CardModel& log, const GitCommit& commit) override;
    QCoro::Task<> pick(PendingPick pending) override;
    QCoro::Task<> remove(PendingRemoval removal) override;

private:
    // Members are initialized in the order they are declared here, whatever the constructor's list
    // says. The runner and the questions must stay ahead of the other parts, whose constructors
    // dereference both pointers; moving one of them further down would make that read an unset
    // pointer.
    GitStepRunner* runner_;
    GitQuestions* questions_;
    BranchActions* branches_;
    GitActions* actions_;
    WorktreeActions* worktrees_;
    ConflictMerges* conflictMerges_;
    PickActions* picks_;
    RemovalActions* removals_;
};

}  // namespace tolvan::ui
