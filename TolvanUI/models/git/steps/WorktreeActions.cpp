/*
 * Makes worktrees, creates and applies stashes, and copies ignored files into a worktree. Stash
 * steps go through the step runner; the other work calls the client directly, and making a
 * worktree marks a busy key of its own around that call. `stashDraft` and `offerIgnoredFiles`
 * leave a draft in the questions, and `copyIgnoredFiles` clears its draft before it copies. A
 * coroutine that needs a member after a wait tests a weak pointer first.
 */
#include "TolvanUI/models/git/steps/WorktreeActions.h"

#include <QPointer>

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {

WorktreeActions::WorktreeActions(ClientCalls calls, Reporter& reporter, GitState& git, GitStepRunner& runner,
                                 GitQuestions& questions, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      reporter_(reporter),
      git_(git),
      runner_(runner),
      questions_(questions) {}

QCoro::Task<> WorktreeActions::makeWorktree(std::string repoId, std::string branch, bool newBranch,
                                            std::optional<std::string> from) {
    const std::string key = worktreeBusyKey(repoId);
    // Tested and marked with no wait in between: one worktree at a time.
    if (runner_.isBusy(key)) co_return;
    QPointer<WorktreeActions> self(this);
    // Watched apart from `self`, because the busy key has to be cleared even when this object is
    // destroyed during a wait.
    QPointer<GitStepRunner> runner(&runner_);
    runner_.markBusy(key, QStringLiteral("Making a worktree\u2026"));
    // A shared pointer made from null with a deleter still runs that deleter, here when the
    // coroutine's frame is destroyed, so each return below clears the key without a line of its
    // own.
    const std::shared_ptr<void> unmark(nullptr, [runner, key](void*) {
        if (runner) runner->clearGitBusy(key);
    });
    GitNewWorktreeRequest request{branch, newBranch, from};
    auto add = [repoId, request](TolvanGitActionClient& c) { return c.addWorktree(repoId, request); };
    auto made = co_await calls_.run(std::move(add));
    if (!self) co_return;
    if (!made) {
        reporter_.report(made.error(), repoId);
        co_return;
    }
    const GitWorktree worktree = std::move(*made);
    // Both loads come before the switch, which would otherwise go to a worktree that the list read
    // earlier does not hold.
    co_await git_.loadWorktrees(repoId, true, GitState::kWorktreesAge);
    if (!self) co_return;
    co_await git_.loadRefs(repoId);
    if (!self) co_return;
    git_.activateWorktree(worktree, false);
    reporter_.setBanner(QString::fromStdString(worktree.name + " on " + branch + ". Working there now."));
}

void WorktreeActions::stashDraft(const std::string& checkout) {
    const std::optional<GitStatus> status = git_.repoStatus(checkout);
    // On "main" the message offered is "wip on main"; with no status or no branch it is "wip on
    // HEAD".
    const std::string branch = status && status->branch ? *status->branch : std::string("HEAD");
    questions_.setStashDraft(StashDraft{checkout, "wip on " + branch});
}

GitStepRunner::Call WorktreeActions::stashCall(std::string checkout, std::optional<std::string> message) {
    // The call owns its values, since it may run after the arguments of this function are gone.
    return [checkout = std::move(checkout), message = std::move(message)](TolvanGitActionClient& c) {
        return c.createStash(checkout, message, true);
    };
}

// Sends the index together with the hash, because an index alone shifts: once another stash is
// made, the one listed at 0 stands at 1. A stash without a hash is sent with none.
GitStepRunner::Call WorktreeActions::stashActionCall(std::string checkout, GitStash stash, GitStashAction action) {
    return [checkout = std::move(checkout), stash = std::move(stash), action](TolvanGitActionClient& c) {
        return c.stashAction(checkout, stash.index, action, stash.hash);
    };
}

QCoro::Task<std::optional<GitActionResult>> WorktreeActions::stash(std::string checkout,
                                                                   std::optional<std::string> message) {
    // `checkout` is copied here, not moved, as the runner needs it on the next line.
    GitStepRunner::Call call = stashCall(checkout, std::move(message));
    co_return co_await runner_.runGitStep(checkout, QStringLiteral("Stashing\u2026"), false, std::move(call));
}

QCoro::Task<std::optional<GitActionResult>> WorktreeActions::applyStash(std::string checkout, GitStash stash,
                                                                        GitStashAction action) {
    GitStepRunner::Call call = stashActionCall(checkout, std::move(stash), action);
    QPointer<WorktreeActions> self(this);
    std::optional<GitActionResult> result =
        co_await runner_.runGitStep(checkout, QStringLiteral("Applying stash\u2026"), false, std::move(call));
    // git answers an apply with the status it leaves ("no changes added to
    // commit ..."), which reads as advice, not as what happened.
    if (self && result) reporter_.setBanner(applyStashText(action));
    // The caller gets the result even when this object is gone; only the banner depends on it.
    co_return result;
}

QString WorktreeActions::applyStashText(GitStashAction action) {
    switch (action) {
        case GitStashAction::Apply: return QStringLiteral("Stash applied. It stays in the list.");
        case GitStashAction::Pop: return QStringLiteral("Stash applied and dropped.");
        case GitStashAction::Drop: break;
    }
    return QStringLiteral("Stash dropped.");
}

QCoro::Task<> WorktreeActions::offerIgnoredFiles(GitWorktree worktree) {
    QPointer<WorktreeActions> self(this);
    // The call takes just the id, so the worktree stays whole for the draft or the banner.
    auto read = [id = worktree.id](TolvanGitActionClient& c) { return c.ignoredFiles(id); };
    auto offer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    if (!offer) {
        reporter_.report(offer.error(), worktree.id);
        co_return;
    }
    if (!offer->files.empty()) {
        questions_.setCopyIgnored(CopyIgnoredDraft{std::move(worktree), std::move(*offer)});
        co_return;
    }
    reporter_.setBanner(QString::fromStdString("Nothing to copy: " + worktree.name + " has every ignored file of " +
                                               offer->from + " at its top level (.env, *.local)."));
}

// One copied file is named, more are counted: ".env" copied and "a.local" skipped as "exists"
// gives "Copied .env into fix, not a.local (exists)." for the worktree "fix". An empty `copied`
// would read "0 files", so `copyIgnoredFiles` handles that case before it calls this.
QString WorktreeActions::copiedText(const std::string& worktreeName, const GitCopyIgnoredResult& result) {
    std::string text = "Copied ";
    text += result.copied.size() == 1 ? result.copied.front() : std::to_string(result.copied.size()) + " files";
    text += " into " + worktreeName;
    if (!result.skipped.empty()) {
        text += ", not ";
        for (std::size_t i = 0; i < result.skipped.size(); ++i) {
            if (i > 0) text += ", ";
            text += result.skipped[i].path + " (" + result.skipped[i].reason + ")";
        }
    }
    return QString::fromStdString(text + ".");
}

QCoro::Task<> WorktreeActions::copyIgnoredFiles(GitWorktree worktree, std::vector<std::string> paths) {
    // The question closes before the wait, and also when no path was chosen.
    questions_.setCopyIgnored(std::nullopt);
    if (paths.empty()) co_return;
    QPointer<WorktreeActions> self(this);
    auto copy = [id = worktree.id, paths](TolvanGitActionClient& c) { return c.copyIgnored(id, paths); };
    auto copied = co_await calls_.run(std::move(copy));
    if (!self) co_return;
    if (!copied) {
        reporter_.report(copied.error(), worktree.id);
        co_return;
    }
    // A call that succeeds may still have copied nothing. That is shown as an error, with each
    // skipped path and its reason on a line of its own.
    if (copied->copied.empty()) {
        std::string details;
        for (const auto& skipped : copied->skipped) {
            if (!details.empty()) details += "\n";
            details += skipped.path + ": " + skipped.reason;
        }
        reporter_.showErrorBanner("Nothing was copied into " + worktree.name + ".", details, worktree.id);
        co_return;
    }
    reporter_.setBanner(copiedText(worktree.name, *copied));
    co_await git_.loadStatus(worktree.id, true);
}

}  // namespace tolvan::ui
