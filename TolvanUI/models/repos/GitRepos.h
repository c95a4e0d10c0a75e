#pragma once
// What a window keeps and does per repository beyond the Git steps: the
// trust of a repository's own filters, the Git entries of the command
// palette, starred branches and repository removal, agents' signals and
// their review, and the databases that worktrees' .env files name; what the
// Git views ask of it (GitRepoAreas) it hands to those parts. Owned by the
// window model; GUI thread only.

#include <functional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/GitRepoAreas.h"

namespace tolvan::ui {

class AgentSignals;
class BranchStars;
class CardLookup;
class GitPalette;
class GitState;
class GitSteps;
class Prefs;
class ProjectList;
class Reporter;
class RepoTrust;
class WorktreeDatabases;

class GitRepos final : public GitRepoAreas {
public:
    // What the area asks of the window around it: the sidebar brought up on
    // its connections, and a card opened into the split column.
    struct WindowHooks {
        std::function<void()> showConnections;
        std::function<QCoro::Task<>(std::function<QCoro::Task<>()> open)> openInSplit;
    };

    GitRepos(ClientCalls calls, Prefs& prefs, QString boxName, Reporter& reporter, ProjectList& projects,
             CardLookup& cards, GitState& git, GitSteps& steps, WindowHooks hooks, QObject* parent = nullptr);
    ~GitRepos() override;

    RepoTrust& trust() const { return *trust_; }
    GitPalette& palette() const { return *palette_; }
    BranchStars& stars() const { return *stars_; }
    AgentSignals& agents() const { return *agents_; }
    WorktreeDatabases& databases() const { return *databases_; }

    std::optional<DBConnection> worktreeConnection(const GitWorktree& worktree) const override;
    bool canOfferEnvConnection(const GitWorktree& worktree) const override;
    QCoro::Task<> offerEnvConnection(GitWorktree worktree) override;
    void editWorktreeConnection(const GitWorktree& worktree) override;
    void showConnectionInSidebar(const std::string& connectionId) override;
    bool hasUnseenSignal(const GitWorktree& worktree) const override;
    bool agentQueueOrder(const GitWorktree& a, const GitWorktree& b, Timestamp now) const override;
    void reviewWorktree(const GitWorktree& worktree) override;
    std::optional<std::pair<int, int>> reviewProgress(const GitWorktree& worktree) const override;
    void hintDrivers(const std::string& checkout) override;
    QCoro::Task<> loadDrivers(GitRepo repo) override;
    QCoro::Task<> setTrust(GitRepo repo, std::optional<std::string> fingerprint, bool trusted) override;
    std::vector<std::string> starredBranches(const std::string& repoId) const override;
    QCoro::Task<> setStar(std::string branch, std::string repoId, bool starred) override;
    QCoro::Task<> saveStarredBranches(std::vector<std::string> branches, std::string repoId) override;
    void askRemoveRepo(const GitRepo& repo) override;

private:
    RepoTrust* trust_;
    GitPalette* palette_;
    BranchStars* stars_;
    AgentSignals* agents_;
    WorktreeDatabases* databases_;
};

}  // namespace tolvan::ui
