#pragma once
// The window's actions on a repository's worktrees and a checkout's stashes
// and ignored files: making a worktree and working there at once, the stash
// sheet's draft, making, applying and popping stashes as Git steps, and
// offering and copying the main worktree's ignored files (local settings
// such as .env) into another worktree. A worktree is made under the
// repository's "+worktree" busy key, one at a time per repository; the stash
// steps go through the Git step runner. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan {
enum class GitStashAction;
struct GitCopyIgnoredResult;
struct GitStash;
struct GitWorktree;
}  // namespace tolvan

namespace tolvan::ui {

class GitState;
class Reporter;
class GitQuestions;

class WorktreeActions : public QObject {
    Q_OBJECT
public:
    WorktreeActions(ClientCalls calls, Reporter& reporter, GitState& git, GitStepRunner& runner,
                    GitQuestions& questions, QObject* parent = nullptr);

    // The busy key of a repository while a worktree is made for it.
    static std::string worktreeBusyKey(const std::string& repoId) { return repoId + "+worktree"; }

    // Makes a worktree of `branch` (made from `from` with `newBranch`) and
    // makes it the repository's checkout in use; nothing while one is being
    // made for the repository already.
    QCoro::Task<> makeWorktree(std::string repoId, std::string branch, bool newBranch, std::optional<std::string> from);

    // Opens the stash sheet with "wip on <branch>" ("HEAD" when detached or unknown).
    void stashDraft(const std::string& checkout);
    // Steps for the runner: a new stash that always takes untracked files
    // along, and apply, pop or drop of the stash at its index, refused by the
    // box when that index no longer holds the stash's hash.
    static GitStepRunner::Call stashCall(std::string checkout, std::optional<std::string> message);
    static GitStepRunner::Call stashActionCall(std::string checkout, GitStash stash, GitStashAction action);
    // The stash sheet's confirmation ("Stashing…") and the Git menu's apply
    // or pop ("Applying stash…"); both reload the checkout's stashes after.
    QCoro::Task<std::optional<GitActionResult>> stash(std::string checkout, std::optional<std::string> message);
    QCoro::Task<std::optional<GitActionResult>> applyStash(std::string checkout, GitStash stash, GitStashAction action);
    // The banner of an apply or pop that ran.
    static QString applyStashText(GitStashAction action);

    // Asks the box what it would copy into `worktree`; opens the copy sheet,
    // or says there is nothing to copy.
    QCoro::Task<> offerIgnoredFiles(GitWorktree worktree);
    // Closes the copy sheet and copies the picked paths (nothing when none).
    QCoro::Task<> copyIgnoredFiles(GitWorktree worktree, std::vector<std::string> paths);
    // "Copied .env into fix-login." / "Copied 3 files into fix-login, not a (why)."
    static QString copiedText(const std::string& worktreeName, const GitCopyIgnoredResult& result);

private:
    ClientCalls calls_;
    Reporter& reporter_;
    GitState& git_;
    GitStepRunner& runner_;
    GitQuestions& questions_;
};

}  // namespace tolvan::ui
