/*
 * Connects the repository section and the agent rows to the window's areas through plain
 * callbacks. One function assigns into a hooks struct the caller owns, the other builds and
 * returns a new struct. The callbacks capture QPointers, which turn null when their area is
 * destroyed, and test them when called, so one that outlives its area does nothing or gives an
 * empty answer. Hooks that return a task hand over to the free coroutines at the top.
 */
#include "TolvanUI/models/repos/RepoSectionWindow.h"

#include <QPointer>

#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitRepoAreas.h"
#include "TolvanUI/models/scope/GitStepAreas.h"
#include "TolvanUI/models/scope/OpenCards.h"

namespace tolvan::ui {
namespace {

// Free coroutines, so their frames hold copies of what they need and not a
// hook's captures, which a later setHooks may drop while they wait.
QCoro::Task<> repoSectionSaveStars(QPointer<GitRepoAreas> weak, std::vector<std::string> list, std::string repo) {
    // An area already gone ends the task at once, with no error to the awaiting caller.
    if (weak) co_await weak->saveStarredBranches(std::move(list), std::move(repo));
}

// The hook takes the star flag first and the area takes it last, so the arguments change places
// here.
QCoro::Task<> repoSectionSetStar(QPointer<GitRepoAreas> weak, bool star, std::string branch, std::string repo) {
    if (weak) co_await weak->setStar(std::move(branch), std::move(repo), star);
}

QCoro::Task<> repoSectionMakeWorktree(QPointer<GitStepAreas> weak, std::string repo, std::string branch) {
    if (weak) co_await weak->makeWorktree(std::move(repo), std::move(branch), false, std::nullopt);
}

QCoro::Task<> repoSectionLoadDrivers(QPointer<GitRepoAreas> weak, GitRepo repo) {
    if (weak) co_await weak->loadDrivers(std::move(repo));
}

}  // namespace

// Leaves the members it does not assign as they were, so the caller may set those before or after
// this call.
void RepoSectionWindow::fillHooks(RepoSectionHooks& hooks, GitRepoAreas& repos, GitStepAreas& steps) {
    QPointer<GitRepoAreas> weak(&repos);
    QPointer<GitStepAreas> weakSteps(&steps);
    hooks.starredBranches = [weak](const std::string& repo) {
        return weak ? weak->starredBranches(repo) : std::vector<std::string>{};
    };
    hooks.setStarredBranches = [weak](std::vector<std::string> list, std::string repo) {
        return repoSectionSaveStars(weak, std::move(list), std::move(repo));
    };
    hooks.setStarred = [weak](bool star, std::string branch, std::string repo) {
        return repoSectionSetStar(weak, star, std::move(branch), std::move(repo));
    };
    hooks.askRemoveRepository = [weak](const GitRepo& repo) {
        if (weak) weak->askRemoveRepo(repo);
    };
    hooks.reviewWorktree = [weak](const GitWorktree& worktree) {
        if (weak) weak->reviewWorktree(worktree);
    };
    hooks.makeWorktree = [weakSteps](std::string repo, std::string branch) {
        return repoSectionMakeWorktree(weakSteps, std::move(repo), std::move(branch));
    };
    hooks.loadDrivers = [weak](GitRepo repo) { return repoSectionLoadDrivers(weak, std::move(repo)); };
    hooks.hintLocalDrivers = [weak](const std::string& checkout) {
        if (weak) weak->hintDrivers(checkout);
    };
}

AgentSignalCalls RepoSectionWindow::agentCalls(GitRepoAreas& repos, GitStepAreas& steps, OpenCards& workspace) {
    QPointer<GitRepoAreas> weak(&repos);
    QPointer<GitStepAreas> weakSteps(&steps);
    QPointer<OpenCards> weakWorkspace(&workspace);
    AgentSignalCalls calls;
    calls.hasUnseenSignal = [weak](const GitWorktree& worktree) { return weak && weak->hasUnseenSignal(worktree); };
    // With the area gone this answers false for both orders of a pair, which a sort reads as
    // equal.
    calls.agentQueueOrder = [weak](const GitWorktree& a, const GitWorktree& b, Timestamp now) {
        return weak && weak->agentQueueOrder(a, b, now);
    };
    calls.reviewWorktree = [weak](const GitWorktree& worktree) {
        if (weak) weak->reviewWorktree(worktree);
    };
    // No value means either that the area is gone or that it has no progress for this worktree.
    calls.reviewProgress = [weak](const GitWorktree& worktree) -> std::optional<ReviewProgress> {
        if (!weak) return std::nullopt;
        const auto progress = weak->reviewProgress(worktree);
        if (!progress) return std::nullopt;
        return ReviewProgress{progress->first, progress->second};
    };
    calls.offerIgnoredFiles = [weakSteps](const GitWorktree& worktree) {
        if (!weakSteps) return;
        // The caller gets no task to await, so the work starts on its own. It holds a copy of the
        // worktree, since the reference may end before the work does, and tests the area again
        // when it runs.
        auto body = [weakSteps, worktree](CancelToken) -> QCoro::Task<> {
            if (weakSteps) co_await weakSteps->offerIgnoredFiles(worktree);
        };
        TaskHandle<>::start(std::move(body));
    };
    // Both connections end with `context`, so the caller need not disconnect. One callback serves
    // both signals and may run once for each.
    calls.watch = [weak, weakWorkspace](QObject* context, std::function<void()> changed) {
        if (!weak || !weakWorkspace) return;
        QObject::connect(weak.data(), &GitRepoAreas::agentSeenChanged, context, changed);
        // A review card's viewed marks live with the workspace's cards.
        QObject::connect(weakWorkspace.data(), &OpenCards::cardsChanged, context, changed);
    };
    return calls;
}

}  // namespace tolvan::ui
