#include "TolvanUI/models/repos/RepoSectionWindow.h"

#include <QPointer>

#include "TolvanUI/models/repos/AgentSignals.h"
#include "TolvanUI/models/repos/BranchStars.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/repos/RepoTrust.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitStepAreas.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// Free coroutines, so their frames hold copies of what they need and not a
// hook's captures, which a later setHooks may drop while they wait.
QCoro::Task<> repoSectionSaveStars(QPointer<GitRepos> weak, std::vector<std::string> list, std::string repo) {
    if (weak) co_await weak->stars().saveStarredBranches(std::move(list), std::move(repo));
}

QCoro::Task<> repoSectionSetStar(QPointer<GitRepos> weak, bool star, std::string branch, std::string repo) {
    if (weak) co_await weak->stars().setStar(std::move(branch), std::move(repo), star);
}

QCoro::Task<> repoSectionMakeWorktree(QPointer<GitStepAreas> weak, std::string repo, std::string branch) {
    if (weak) co_await weak->makeWorktree(std::move(repo), std::move(branch), false, std::nullopt);
}

QCoro::Task<> repoSectionLoadDrivers(QPointer<GitRepos> weak, GitRepo repo) {
    if (weak) co_await weak->trust().loadDrivers(std::move(repo));
}

}  // namespace

void RepoSectionWindow::fillHooks(RepoSectionHooks& hooks, GitRepos& repos, GitStepAreas& steps) {
    QPointer<GitRepos> weak(&repos);
    QPointer<GitStepAreas> weakSteps(&steps);
    hooks.starredBranches = [weak](const std::string& repo) {
        return weak ? weak->stars().starredBranches(repo) : std::vector<std::string>{};
    };
    hooks.setStarredBranches = [weak](std::vector<std::string> list, std::string repo) {
        return repoSectionSaveStars(weak, std::move(list), std::move(repo));
    };
    hooks.setStarred = [weak](bool star, std::string branch, std::string repo) {
        return repoSectionSetStar(weak, star, std::move(branch), std::move(repo));
    };
    hooks.askRemoveRepository = [weak](const GitRepo& repo) {
        if (weak) weak->stars().askRemoveRepo(repo);
    };
    hooks.reviewWorktree = [weak](const GitWorktree& worktree) {
        if (weak) weak->agents().reviewWorktree(worktree);
    };
    hooks.makeWorktree = [weakSteps](std::string repo, std::string branch) {
        return repoSectionMakeWorktree(weakSteps, std::move(repo), std::move(branch));
    };
    hooks.loadDrivers = [weak](GitRepo repo) { return repoSectionLoadDrivers(weak, std::move(repo)); };
    hooks.hintLocalDrivers = [weak](const std::string& checkout) {
        if (weak) weak->trust().hintDrivers(checkout);
    };
}

AgentSignalCalls RepoSectionWindow::agentCalls(GitRepos& repos, GitStepAreas& steps, Workspace& workspace) {
    QPointer<GitRepos> weak(&repos);
    QPointer<GitStepAreas> weakSteps(&steps);
    QPointer<Workspace> weakWorkspace(&workspace);
    AgentSignalCalls calls;
    calls.hasUnseenSignal = [weak](const GitWorktree& worktree) {
        return weak && weak->agents().hasUnseenSignal(worktree);
    };
    calls.agentQueueOrder = [weak](const GitWorktree& a, const GitWorktree& b, Timestamp now) {
        return weak && weak->agents().agentQueueOrder(a, b, now);
    };
    calls.reviewWorktree = [weak](const GitWorktree& worktree) {
        if (weak) weak->agents().reviewWorktree(worktree);
    };
    calls.reviewProgress = [weak](const GitWorktree& worktree) -> std::optional<ReviewProgress> {
        if (!weak) return std::nullopt;
        const auto progress = weak->agents().reviewProgress(worktree);
        if (!progress) return std::nullopt;
        return ReviewProgress{progress->first, progress->second};
    };
    calls.offerIgnoredFiles = [weakSteps](const GitWorktree& worktree) {
        if (!weakSteps) return;
        auto body = [weakSteps, worktree](CancelToken) -> QCoro::Task<> {
            if (weakSteps) co_await weakSteps->offerIgnoredFiles(worktree);
        };
        TaskHandle<>::start(std::move(body));
    };
    calls.watch = [weak, weakWorkspace](QObject* context, std::function<void()> changed) {
        if (!weak || !weakWorkspace) return;
        QObject::connect(&weak->agents(), &AgentSignals::agentSeenChanged, context, changed);
        // A review card's viewed marks live with the workspace's cards.
        QObject::connect(weakWorkspace.data(), &Workspace::cardsChanged, context, changed);
    };
    return calls;
}

}  // namespace tolvan::ui
