/*
 * Packs the Git operations of a window into plain function objects that a dialog can call. Most go
 * through one helper that starts a task and runs the step on the areas; closing a conflict merge
 * is a direct call. The objects capture the areas weakly, so they can outlive the window and then
 * do nothing.
 */
#include "TolvanUI/views/git/GitDialogAnswers.h"

#include <QPointer>

#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitRepoAreas.h"

namespace tolvan::ui {
namespace {

// Starts `step(model)` when the window is still there; the task holds the
// model weakly and reports in the window's banners.
template <class Step>
void gitDialogAnswersStart(const WeakAreas<GitAreas>& weak, Step step) {
    if (!weak) return;
    TaskHandle<>::start([weak, step = std::move(step)](CancelToken) -> QCoro::Task<> {
        // The areas are tested a second time because the task may run after they went away. The
        // step is kept in the task's own closure, so its captured values do not depend on the
        // dialog that supplied them.
        if (weak) co_await step(*weak);
    });
}

}  // namespace

GitDialogAnswers GitDialogAnswers::of(const GitAreas& areas) {
    const WeakAreas weak(areas);
    GitDialogAnswers out;
    out.pick = [weak](PendingPick presented) {
        gitDialogAnswersStart(weak, [presented](const GitAreas& m) { return m.steps.pick(presented); });
    };
    out.remove = [weak](PendingRemoval presented, bool) {
        gitDialogAnswersStart(weak, [presented](const GitAreas& m) { return m.steps.remove(presented); });
    };
    out.applyConflictMerge = [weak](ConflictMerge presented, bool overwrite) {
        gitDialogAnswersStart(weak, [presented, overwrite](const GitAreas& m) {
            return m.steps.applyConflictMerge(presented, overwrite);
        });
    };
    // Runs directly, without a task, so the merge's state has been dealt with when the call
    // returns.
    out.cancelConflictMerge = [weak](ConflictMerge presented, bool force) {
        if (weak) weak->steps.cancelConflictMerge(presented, force);
    };
    out.openConflictMerge = [weak](std::string checkout, std::string path) {
        gitDialogAnswersStart(
            weak, [checkout, path](const GitAreas& m) { return m.steps.openConflictMerge(checkout, path); });
    };
    out.stash = [weak](std::string checkout, std::string name) {
        gitDialogAnswersStart(weak, [checkout, name](const GitAreas& m) -> QCoro::Task<> {
            // A blank name leaves git's own message.
            std::optional<std::string> message;
            // Only blanks, tabs and newlines count as empty: "  " gives no message, while " wip "
            // is passed on with its spaces.
            if (name.find_first_not_of(" \t\n") != std::string::npos) message = name;
            // The message is a local of this coroutine, which stays alive until the awaited stash
            // is done.
            co_await m.steps.stash(checkout, message);
        });
    };
    out.runStashAction = [weak](std::string checkout, GitStash stash, GitStashAction action) {
        gitDialogAnswersStart(weak, [checkout, stash, action](const GitAreas& m) -> QCoro::Task<> {
            co_await m.steps.applyStash(checkout, stash, action);
        });
    };
    // Of the draft only the worktree is passed on; the paths arrive already chosen and ordered.
    out.copyIgnoredFiles = [weak](CopyIgnoredDraft draft, std::vector<std::string> paths) {
        gitDialogAnswersStart(
            weak, [draft, paths](const GitAreas& m) { return m.steps.copyIgnoredFiles(draft.worktree, paths); });
    };
    out.makeWorktree = [weak](std::string repo, std::string branch, bool newBranch, std::optional<std::string> from) {
        gitDialogAnswersStart(weak, [repo, branch, newBranch, from](const GitAreas& m) {
            return m.steps.makeWorktree(repo, branch, newBranch, from);
        });
    };
    // The one answer here that goes to the repository areas instead of the steps.
    out.setTrust = [weak](GitRepo repo, std::optional<std::string> fingerprint, bool trust) {
        gitDialogAnswersStart(
            weak, [repo, fingerprint, trust](const GitAreas& m) { return m.repos.setTrust(repo, fingerprint, trust); });
    };
    return out;
}

}  // namespace tolvan::ui
