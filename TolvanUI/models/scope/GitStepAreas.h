#pragma once
// Where a view finds a window's Git steps: the step runner with its busy
// marks, the pending Git questions, the branch actions, the everyday change
// actions (staging, commits, conflict sides, operations), worktrees and
// stashes, the conflict merge window, cherry-pick and revert, and removals.
// The window's Git steps implement it; each part lives as long as the
// window, and a task that outlives a call holds a QPointer to it. GUI
// thread only.

#include <QObject>

namespace tolvan::ui {

class BranchActions;
class ConflictMerges;
class GitActions;
class GitQuestions;
class GitStepRunner;
class PickActions;
class RemovalActions;
class WorktreeActions;

class GitStepAreas : public QObject {
    Q_OBJECT
public:
    explicit GitStepAreas(QObject* parent = nullptr) : QObject(parent) {}

    virtual GitStepRunner& runner() const = 0;
    virtual GitQuestions& questions() const = 0;
    virtual BranchActions& branches() const = 0;
    virtual GitActions& actions() const = 0;
    virtual WorktreeActions& worktrees() const = 0;
    virtual ConflictMerges& conflictMerges() const = 0;
    virtual PickActions& picks() const = 0;
    virtual RemovalActions& removals() const = 0;
};

}  // namespace tolvan::ui
