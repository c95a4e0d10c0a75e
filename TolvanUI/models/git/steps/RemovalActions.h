#pragma once
// The one removal of a project window, run once the user confirmed: a
// worktree, a local branch, a stash or a repository (which leaves the box's
// list and stays on disk). When git refuses to remove a worktree with
// changes or a locked one, or to delete a branch that is not merged, the
// removal asks again, forced and with the reason; a forced removal that
// fails is reported. Every other failure goes to the error banner. A
// removal is refused while the checkout it acts in is busy with a Git step.
// GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanUI/models/runtime/ClientCalls.h"
namespace tolvan {
struct APIError;
struct GitWorktree;
}  // namespace tolvan

namespace tolvan::ui {

class GitState;
class ProjectList;
class Reporter;
class GitQuestions;
class GitStepRunner;
struct PendingRemoval;

class RemovalActions : public QObject {
    Q_OBJECT
public:
    // Removes a repository from the box's list and answers whether it did;
    // it words its own failures.
    using RepoRemover = std::function<QCoro::Task<bool>(std::string repoId)>;

    RemovalActions(ClientCalls calls, Reporter& reporter, GitState& git, ProjectList& projects, GitStepRunner& runner,
                   GitQuestions& questions, QObject* parent = nullptr);

    // Runs the confirmed removal; sets the removal question only to ask again.
    QCoro::Task<> remove(PendingRemoval removal);

    // The repository removal of the window's repository state; until one is
    // installed a repository removal does nothing.
    void setRepoRemover(RepoRemover remover) { repoRemover_ = std::move(remover); }

    // Why git refused a plain worktree removal, worded for the forced
    // question; none when the refusal was not about changes or a lock.
    static std::optional<std::string> worktreeRefusal(const GitWorktree& worktree, const APIError& error);

private:
    QCoro::Task<> removeWorktree(PendingRemoval removal);
    QCoro::Task<> deleteBranch(PendingRemoval removal);
    QCoro::Task<> dropStash(PendingRemoval removal);
    QCoro::Task<> removeRepo(PendingRemoval removal);

    ClientCalls calls_;
    Reporter& reporter_;
    GitState& git_;
    ProjectList& projects_;
    GitStepRunner& runner_;
    GitQuestions& questions_;
    RepoRemover repoRemover_;
};

}  // namespace tolvan::ui
