#include "TolvanUI/views/git/GitDialogAnswers.h"

#include <QPointer>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/steps/ConflictMerges.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/git/steps/PickActions.h"
#include "TolvanUI/models/git/steps/RemovalActions.h"
#include "TolvanUI/models/git/steps/WorktreeActions.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/repos/RepoTrust.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {
namespace {

// Starts `step(model)` when the window is still there; the task holds the
// model weakly and reports in the window's banners.
template <class Step>
void gitDialogAnswersStart(const QPointer<AppModel>& weak, Step step) {
    if (!weak) return;
    TaskHandle<>::start([weak, step = std::move(step)](CancelToken) -> QCoro::Task<> {
        if (weak) co_await step(*weak);
    });
}

}  // namespace

GitDialogAnswers GitDialogAnswers::of(AppModel& model) {
    const QPointer<AppModel> weak(&model);
    GitDialogAnswers out;
    out.pick = [weak](PendingPick presented) {
        gitDialogAnswersStart(weak, [presented](AppModel& m) { return m.gitSteps().picks().pick(presented); });
    };
    out.remove = [weak](PendingRemoval presented, bool) {
        gitDialogAnswersStart(weak, [presented](AppModel& m) { return m.gitSteps().removals().remove(presented); });
    };
    out.applyConflictMerge = [weak](ConflictMerge presented, bool overwrite) {
        gitDialogAnswersStart(weak, [presented, overwrite](AppModel& m) {
            return m.gitSteps().conflictMerges().applyConflictMerge(presented, overwrite);
        });
    };
    out.cancelConflictMerge = [weak](ConflictMerge presented, bool force) {
        if (weak) weak->gitSteps().conflictMerges().cancelConflictMerge(presented, force);
    };
    out.openConflictMerge = [weak](std::string checkout, std::string path) {
        gitDialogAnswersStart(weak, [checkout, path](AppModel& m) {
            return m.gitSteps().conflictMerges().openConflictMerge(checkout, path);
        });
    };
    out.stash = [weak](std::string checkout, std::string name) {
        gitDialogAnswersStart(weak, [checkout, name](AppModel& m) -> QCoro::Task<> {
            // A blank name leaves git's own message.
            std::optional<std::string> message;
            if (name.find_first_not_of(" \t\n") != std::string::npos) message = name;
            co_await m.gitSteps().worktrees().stash(checkout, message);
        });
    };
    out.runStashAction = [weak](std::string checkout, GitStash stash, GitStashAction action) {
        gitDialogAnswersStart(weak, [checkout, stash, action](AppModel& m) -> QCoro::Task<> {
            co_await m.gitSteps().worktrees().applyStash(checkout, stash, action);
        });
    };
    out.copyIgnoredFiles = [weak](CopyIgnoredDraft draft, std::vector<std::string> paths) {
        gitDialogAnswersStart(weak, [draft, paths](AppModel& m) {
            return m.gitSteps().worktrees().copyIgnoredFiles(draft.worktree, paths);
        });
    };
    out.makeWorktree = [weak](std::string repo, std::string branch, bool newBranch, std::optional<std::string> from) {
        gitDialogAnswersStart(weak, [repo, branch, newBranch, from](AppModel& m) {
            return m.gitSteps().worktrees().makeWorktree(repo, branch, newBranch, from);
        });
    };
    out.setTrust = [weak](GitRepo repo, std::optional<std::string> fingerprint, bool trust) {
        gitDialogAnswersStart(weak, [repo, fingerprint, trust](AppModel& m) {
            return m.gitRepos().trust().setTrust(repo, fingerprint, trust);
        });
    };
    return out;
}

}  // namespace tolvan::ui
