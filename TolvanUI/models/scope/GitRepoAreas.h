#pragma once
// What the Git views and sheets ask of a window's repositories beyond the
// Git reads and steps: the saved connection a worktree's .env names and
// adding or editing it, the agents' unseen signals, their order and review,
// the trust of a repository's own filters, starred branches and removing a
// repository. Every answer is a record. The window's GitRepos implements
// it; agentSeenChanged tells holders an agent's signal was seen. A task
// that outlives a call holds a QPointer to it. GUI thread only.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan::ui {

class GitRepoAreas : public QObject {
    Q_OBJECT
public:
    explicit GitRepoAreas(QObject* parent = nullptr) : QObject(parent) {}

    // The saved connection the worktree's database names; none when it names
    // none or one that is no longer saved.
    virtual std::optional<DBConnection> worktreeConnection(const GitWorktree& worktree) const = 0;
    // On this computer, for a database no saved connection points at.
    virtual bool canOfferEnvConnection(const GitWorktree& worktree) const = 0;
    // Leaves the .env connection as the connection sheet's draft.
    virtual QCoro::Task<> offerEnvConnection(GitWorktree worktree) = 0;
    // Opens the connection sheet on the worktree's saved connection.
    virtual void editWorktreeConnection(const GitWorktree& worktree) = 0;
    // The sidebar shows on its database tab with the connection selected.
    virtual void showConnectionInSidebar(const std::string& connectionId) = 0;

    // Agents' signals: whether the worktree's is newer than the one last
    // seen, the queue's order, the worktree's review card (marks the signal
    // seen) and its files viewed and files.
    virtual bool hasUnseenSignal(const GitWorktree& worktree) const = 0;
    virtual bool agentQueueOrder(const GitWorktree& a, const GitWorktree& b, Timestamp now) const = 0;
    virtual void reviewWorktree(const GitWorktree& worktree) = 0;
    virtual std::optional<std::pair<int, int>> reviewProgress(const GitWorktree& worktree) const = 0;

    // A repository's own filters: pointing them out once, the trust question
    // on them, and its answer.
    virtual void hintDrivers(const std::string& checkout) = 0;
    virtual QCoro::Task<> loadDrivers(GitRepo repo) = 0;
    virtual QCoro::Task<> setTrust(GitRepo repo, std::optional<std::string> fingerprint, bool trusted) = 0;

    // A repository's starred branches (as stored, else its default branch),
    // and the question before removing it from the box.
    virtual std::vector<std::string> starredBranches(const std::string& repoId) const = 0;
    virtual QCoro::Task<> setStar(std::string branch, std::string repoId, bool starred) = 0;
    virtual QCoro::Task<> saveStarredBranches(std::vector<std::string> branches, std::string repoId) = 0;
    virtual void askRemoveRepo(const GitRepo& repo) = 0;

Q_SIGNALS:
    void agentSeenChanged();
};

}  // namespace tolvan::ui
