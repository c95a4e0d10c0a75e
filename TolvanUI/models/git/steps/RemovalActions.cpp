/*
 * Routes a confirmed removal by the kind its target holds. A worktree and a branch go straight to
 * the client after a busy test, a stash goes through the step runner, and a repository goes
 * through the installed remover. A refusal that force overcomes puts the same target back into the
 * questions with force set. The methods hold a weak pointer to the object and test it after a wait
 * before they touch a member again.
 */
#include "TolvanUI/models/git/steps/RemovalActions.h"

#include <QPointer>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/WorktreeActions.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"

namespace tolvan::ui {
namespace {

bool removalActionsSays(const std::string& text, const char* words) { return text.find(words) != std::string::npos; }

// A busy key that acts in repository `repo`: its main checkout, one of its
// worktrees, or a worktree being made.
bool removalActionsInRepo(const std::string& key, const std::string& repo) {
    // The "--" closes the repository's id: for the repository "app" the key "app--fix" matches,
    // while "app2" and "app2--fix" do not, which a bare prefix test would let in.
    return key == repo || key.starts_with(repo + "--") || key == WorktreeActions::worktreeBusyKey(repo);
}

}  // namespace

RemovalActions::RemovalActions(ClientCalls calls, Reporter& reporter, GitState& git, ProjectList& projects,
                               GitStepRunner& runner, GitQuestions& questions, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      reporter_(reporter),
      git_(git),
      projects_(projects),
      runner_(runner),
      questions_(questions) {}

// Goes by the words of git's message; text that holds none of them yields none, and the caller
// reports the error instead. The lock is tested first, so a message with both kinds of words gives
// the lock sentence.
std::optional<std::string> RemovalActions::worktreeRefusal(const GitWorktree& worktree, const APIError& error) {
    const std::string& said = error.message;
    if (removalActionsSays(said, "locked working tree") || removalActionsSays(said, "is locked"))
        return worktree.name + " is locked, so git refused to remove it.";
    if (removalActionsSays(said, "modified or untracked files") || removalActionsSays(said, "use --force"))
        return error.sentence();
    return std::nullopt;
}

// What matches none of the three tests is taken for a repository, and `std::get` in `removeRepo`
// throws on another kind, so a new kind of target needs its own branch here.
QCoro::Task<> RemovalActions::remove(PendingRemoval removal) {
    if (std::holds_alternative<GitWorktree>(removal.target)) co_await removeWorktree(std::move(removal));
    else if (std::holds_alternative<PendingRemoval::Branch>(removal.target)) co_await deleteBranch(std::move(removal));
    else if (std::holds_alternative<PendingRemoval::Stash>(removal.target)) co_await dropStash(std::move(removal));
    else co_await removeRepo(std::move(removal));
}

QCoro::Task<> RemovalActions::removeWorktree(PendingRemoval removal) {
    // A copy, because `removal.target` must stay whole for the question that may follow.
    const GitWorktree worktree = std::get<GitWorktree>(removal.target);
    if (runner_.refuseWhenBusy(worktree.id)) co_return;
    QPointer<RemovalActions> self(this);
    auto call = [id = worktree.id, force = removal.forced](TolvanGitActionClient& c) { c.removeWorktree(id, force); };
    auto removed = co_await calls_.run(std::move(call));
    if (!self) co_return;
    if (!removed) {
        const APIError& error = removed.error();
        if (ClientCalls::isCancelled(error)) co_return;
        // Only a refusal that force overcomes asks again; a forced one that
        // fails is told.
        const std::optional<std::string> reason = removal.forced ? std::nullopt : worktreeRefusal(worktree, error);
        // The new question carries force, and a forced removal gets no reason above, so a second
        // refusal is reported and not asked about again.
        if (reason) questions_.setPendingRemoval(PendingRemoval{removal.target, true, reason});
        else reporter_.report(error, worktree.repo);
        co_return;
    }
    // The entry goes only when the removed worktree was the one in use; the copy carries over the
    // entries of other repositories.
    const auto active = git_.activeWorktree().find(worktree.repo);
    if (active != git_.activeWorktree().end() && active->second == worktree.id) {
        std::map<std::string, std::string> kept = git_.activeWorktree();
        kept.erase(worktree.repo);
        // Remembered so, too: the next start must not look for it.
        git_.applySavedWorktrees(std::move(kept));
    }
    // The scope and the banner wait for this load, and are skipped when the object went away
    // meanwhile.
    co_await git_.loadWorktrees(worktree.repo, true, GitState::kWorktreesAge);
    if (!self) co_return;
    projects_.scopeToProject();
    reporter_.setBanner(QString::fromStdString("Removed " + worktree.name + "."));
}

QCoro::Task<> RemovalActions::deleteBranch(PendingRemoval removal) {
    const auto branch = std::get<PendingRemoval::Branch>(removal.target);
    // The deletion runs in the checkout in use for the repository, so that is the one tested for a
    // running step.
    const std::string checkout = git_.activeCheckout(branch.repo);
    if (runner_.refuseWhenBusy(checkout)) co_return;
    QPointer<RemovalActions> self(this);
    auto call = [checkout, name = branch.name, force = removal.forced](TolvanGitActionClient& c) {
        return c.deleteBranch(checkout, name, force);
    };
    auto deleted = co_await calls_.run(std::move(call));
    if (!self) co_return;
    if (!deleted) {
        const APIError& error = deleted.error();
        if (ClientCalls::isCancelled(error)) co_return;
        if (!removal.forced && removalActionsSays(error.message, "not fully merged")) {
            questions_.setPendingRemoval(
                PendingRemoval{removal.target, true, branch.name + " is not merged. Its commits are only in it."});
        } else {
            reporter_.report(error, checkout);
        }
        co_return;
    }
    reporter_.setBanner(QString::fromStdString(GitStepRunner::lastOutputLine(deleted->message)));
    co_await git_.loadRefs(branch.repo);
}

QCoro::Task<> RemovalActions::dropStash(PendingRemoval removal) {
    const auto stash = std::get<PendingRemoval::Stash>(removal.target);
    QPointer<RemovalActions> self(this);
    GitStepRunner::Call call = WorktreeActions::stashActionCall(stash.checkout, stash.stash, GitStashAction::Drop);
    co_await runner_.runGitStep(stash.checkout, QStringLiteral("Dropping stash\u2026"), true, std::move(call));
    if (!self) co_return;
    // Also after a refusal: the list shown may be what was out of date.
    co_await runner_.loadStashes(stash.checkout, true);
}

QCoro::Task<> RemovalActions::removeRepo(PendingRemoval removal) {
    const GitRepo repo = std::get<GitRepo>(removal.target);
    // The runner is asked with the busy key, not with the repository's id: a step in "app--fix"
    // blocks the removal of "app" even though the key "app" itself is free.
    for (const auto& [key, label] : runner_.gitBusy()) {
        if (!removalActionsInRepo(key, repo.id)) continue;
        runner_.refuseWhenBusy(key);
        co_return;
    }
    if (!repoRemover_) co_return;
    QPointer<RemovalActions> self(this);
    // The copy lives in this coroutine's frame, so the callable outlasts the wait even when the
    // object goes away or another remover is installed meanwhile.
    const RepoRemover remover = repoRemover_;
    const bool removed = co_await remover(repo.id);
    if (!self || !removed) co_return;
    reporter_.setBanner(QString::fromStdString(repo.name + " left Tolvanbox. Its folder stays at " + repo.path + "."));
}

}  // namespace tolvan::ui
