#include "TolvanUI/models/repos/RepoSectionWindow.h"

#include <QPointer>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/git/steps/WorktreeActions.h"
#include "TolvanUI/models/repos/AgentSignals.h"
#include "TolvanUI/models/repos/BranchStars.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/repos/RepoTrust.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// Free coroutines, so their frames hold copies of what they need and not a
// hook's captures, which a later setHooks may drop while they wait.
QCoro::Task<> repoSectionSaveStars(QPointer<AppModel> weak, std::vector<std::string> list, std::string repo) {
    if (weak) co_await weak->gitRepos().stars().saveStarredBranches(std::move(list), std::move(repo));
}

QCoro::Task<> repoSectionSetStar(QPointer<AppModel> weak, bool star, std::string branch, std::string repo) {
    if (weak) co_await weak->gitRepos().stars().setStar(std::move(branch), std::move(repo), star);
}

QCoro::Task<> repoSectionMakeWorktree(QPointer<AppModel> weak, std::string repo, std::string branch) {
    if (weak) co_await weak->gitSteps().worktrees().makeWorktree(std::move(repo), std::move(branch), false, std::nullopt);
}

QCoro::Task<> repoSectionLoadDrivers(QPointer<AppModel> weak, GitRepo repo) {
    if (weak) co_await weak->gitRepos().trust().loadDrivers(std::move(repo));
}

}  // namespace

void RepoSectionWindow::fillHooks(RepoSectionHooks& hooks, AppModel& model) {
    QPointer<AppModel> weak(&model);
    hooks.starredBranches = [weak](const std::string& repo) {
        return weak ? weak->gitRepos().stars().starredBranches(repo) : std::vector<std::string>{};
    };
    hooks.setStarredBranches = [weak](std::vector<std::string> list, std::string repo) {
        return repoSectionSaveStars(weak, std::move(list), std::move(repo));
    };
    hooks.setStarred = [weak](bool star, std::string branch, std::string repo) {
        return repoSectionSetStar(weak, star, std::move(branch), std::move(repo));
    };
    hooks.askRemoveRepository = [weak](const GitRepo& repo) {
        if (weak) weak->gitRepos().stars().askRemoveRepo(repo);
    };
    hooks.reviewWorktree = [weak](const GitWorktree& worktree) {
        if (weak) weak->gitRepos().agents().reviewWorktree(worktree);
    };
    hooks.makeWorktree = [weak](std::string repo, std::string branch) {
        return repoSectionMakeWorktree(weak, std::move(repo), std::move(branch));
    };
    hooks.loadDrivers = [weak](GitRepo repo) { return repoSectionLoadDrivers(weak, std::move(repo)); };
    hooks.hintLocalDrivers = [weak](const std::string& checkout) {
        if (weak) weak->gitRepos().trust().hintDrivers(checkout);
    };
}

AgentSignalCalls RepoSectionWindow::agentCalls(AppModel& model) {
    QPointer<AppModel> weak(&model);
    AgentSignalCalls calls;
    calls.hasUnseenSignal = [weak](const GitWorktree& worktree) {
        return weak && weak->gitRepos().agents().hasUnseenSignal(worktree);
    };
    calls.agentQueueOrder = [weak](const GitWorktree& a, const GitWorktree& b, Timestamp now) {
        return weak && weak->gitRepos().agents().agentQueueOrder(a, b, now);
    };
    calls.reviewWorktree = [weak](const GitWorktree& worktree) {
        if (weak) weak->gitRepos().agents().reviewWorktree(worktree);
    };
    calls.reviewProgress = [weak](const GitWorktree& worktree) -> std::optional<ReviewProgress> {
        if (!weak) return std::nullopt;
        const auto progress = weak->gitRepos().agents().reviewProgress(worktree);
        if (!progress) return std::nullopt;
        return ReviewProgress{progress->first, progress->second};
    };
    calls.offerIgnoredFiles = [weak](const GitWorktree& worktree) {
        if (!weak) return;
        auto body = [weak, worktree](CancelToken) -> QCoro::Task<> {
            if (weak) co_await weak->gitSteps().worktrees().offerIgnoredFiles(worktree);
        };
        TaskHandle<>::start(std::move(body));
    };
    calls.watch = [weak](QObject* context, std::function<void()> changed) {
        if (!weak) return;
        QObject::connect(&weak->gitRepos().agents(), &AgentSignals::agentSeenChanged, context, changed);
        // A review card's viewed marks live with the workspace's cards.
        QObject::connect(&weak->workspace(), &Workspace::cardsChanged, context, changed);
    };
    return calls;
}

}  // namespace tolvan::ui
