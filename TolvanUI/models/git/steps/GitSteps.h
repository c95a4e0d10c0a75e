#pragma once
// A window's Git steps as one area: the step runner with its busy marks,
// the pending Git questions, the branch actions and the everyday change
// actions (staging, commits, conflict sides, operations), worktrees and
// stashes, the conflict merge window, cherry-pick and revert, and removals.
// Owned by the window model; views reach it as GitStepAreas. GUI thread only.

#include <memory>

#include <QObject>

#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

namespace tolvan::ui {

class BranchActions;
class CardLookup;
class ConflictMerges;
class GitActions;
class GitQuestions;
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
    GitSteps(ClientCalls calls, Reporter& reporter, ProjectList& projects, CardLookup& cards, GitState& git,
             QObject* parent = nullptr);
    ~GitSteps() override;

    GitStepRunner& runner() const override { return *runner_; }
    GitQuestions& questions() const override { return *questions_; }
    BranchActions& branches() const override { return *branches_; }
    GitActions& actions() const override { return *actions_; }
    WorktreeActions& worktrees() const override { return *worktrees_; }
    ConflictMerges& conflictMerges() const override { return *conflictMerges_; }
    PickActions& picks() const override { return *picks_; }
    RemovalActions& removals() const override { return *removals_; }

private:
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
