/*
 * Builds the five parts that do the per-repository work and passes each call of the GitRepoAreas
 * interface to one of them. The parts share the same Git state and project list, and three of them
 * also get the question state of the Git steps. Calls go down through the stored pointers; one
 * signal comes back up from the agents' part. Nothing is cached or checked here, so the answer to
 * a call is that of the part behind it.
 */
#include "TolvanUI/models/repos/GitRepos.h"

#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/AgentSignals.h"
#include "TolvanUI/models/repos/BranchStars.h"
#include "TolvanUI/models/repos/GitPalette.h"
#include "TolvanUI/models/repos/RepoTrust.h"
#include "TolvanUI/models/repos/WorktreeDatabases.h"

namespace tolvan::ui {

// Children, so they go with the area.
GitRepos::GitRepos(ClientCalls calls, Prefs& prefs, QString boxName, Reporter& reporter, ProjectList& projects,
                   CardLookup& cards, GitState& git, GitSteps& steps, WindowHooks hooks, QObject* parent)
    : GitRepoAreas(parent),
      trust_(new RepoTrust(calls, reporter, projects, git, steps.questions(), cards, this)),
      palette_(new GitPalette(calls, reporter, projects, git, steps, cards, std::move(hooks.openInSplit), this)),
      stars_(new BranchStars(calls, reporter, projects, git, steps.questions(), this)),
      agents_(new AgentSignals(prefs, boxName, projects, git, cards, this)),
      databases_(new WorktreeDatabases(calls, reporter, projects, git, std::move(hooks.showConnections), this)) {
    // Listeners know only the GitRepoAreas interface, so the part's signal is raised again as the
    // area's own. Without this connection they would not hear that an agent's signal was seen.
    connect(agents_, &AgentSignals::agentSeenChanged, this, &GitRepoAreas::agentSeenChanged);
}

// The parts are raw pointers and are not deleted here. QObject's destructor deletes them as
// children, after the GitRepos members are already gone, so a part's destructor must not call back
// into this class.
GitRepos::~GitRepos() = default;

std::optional<DBConnection> GitRepos::worktreeConnection(const GitWorktree& worktree) const {
    return databases_->worktreeConnection(worktree);
}

bool GitRepos::canOfferEnvConnection(const GitWorktree& worktree) const {
    return databases_->canOfferEnvConnection(worktree);
}

QCoro::Task<> GitRepos::offerEnvConnection(GitWorktree worktree) {
    // Not a coroutine itself: it returns the part's task as it is, so the caller awaits the part
    // directly. The other forwarders that return a task work the same way.
    return databases_->offerEnvConnection(std::move(worktree));
}

void GitRepos::editWorktreeConnection(const GitWorktree& worktree) { databases_->editWorktreeConnection(worktree); }

void GitRepos::showConnectionInSidebar(const std::string& connectionId) {
    databases_->showConnectionInSidebar(connectionId);
}

bool GitRepos::hasUnseenSignal(const GitWorktree& worktree) const { return agents_->hasUnseenSignal(worktree); }

bool GitRepos::agentQueueOrder(const GitWorktree& a, const GitWorktree& b, Timestamp now) const {
    return agents_->agentQueueOrder(a, b, now);
}

void GitRepos::reviewWorktree(const GitWorktree& worktree) { agents_->reviewWorktree(worktree); }

std::optional<std::pair<int, int>> GitRepos::reviewProgress(const GitWorktree& worktree) const {
    return agents_->reviewProgress(worktree);
}

void GitRepos::hintDrivers(const std::string& checkout) { trust_->hintDrivers(checkout); }

QCoro::Task<> GitRepos::loadDrivers(GitRepo repo) { return trust_->loadDrivers(std::move(repo)); }

QCoro::Task<> GitRepos::setTrust(GitRepo repo, std::optional<std::string> fingerprint, bool trusted) {
    // The fingerprint stays optional on its way through; an absent one reaches the trust part as
    // absent.
    return trust_->setTrust(std::move(repo), std::move(fingerprint), trusted);
}

std::vector<std::string> GitRepos::starredBranches(const std::string& repoId) const {
    return stars_->starredBranches(repoId);
}

QCoro::Task<> GitRepos::setStar(std::string branch, std::string repoId, bool starred) {
    return stars_->setStar(std::move(branch), std::move(repoId), starred);
}

QCoro::Task<> GitRepos::saveStarredBranches(std::vector<std::string> branches, std::string repoId) {
    return stars_->saveStarredBranches(std::move(branches), std::move(repoId));
}

void GitRepos::askRemoveRepo(const GitRepo& repo) { stars_->askRemoveRepo(repo); }

}  // namespace tolvan::ui
