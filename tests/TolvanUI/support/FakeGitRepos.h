#pragma once
// A window's repositories for the tests of a view that asks for them: the
// saved connection of each worktree (by worktree id), the worktrees whose
// .env database may be offered, the unseen agents' signals, review progress
// and starred branches the test sets, and every act recorded in `calls` as
// "name arg…" ("offerEnvConnection shop--fix", "setTrust shop yes"). A
// review marks the signal seen and announces it as the window does. It asks
// no box. GUI thread only.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TolvanUI/models/scope/GitRepoAreas.h"

namespace tolvan::ui::testing {

class FakeGitRepos final : public GitRepoAreas {
public:
    void setUnseen(std::set<std::string> ids) {
        unseen = std::move(ids);
        Q_EMIT agentSeenChanged();
    }

    std::optional<DBConnection> worktreeConnection(const GitWorktree& worktree) const override {
        const auto found = connections.find(worktree.id);
        return found == connections.end() ? std::nullopt : std::optional(found->second);
    }
    bool canOfferEnvConnection(const GitWorktree& worktree) const override { return offers.contains(worktree.id); }
    QCoro::Task<> offerEnvConnection(GitWorktree worktree) override {
        return record("offerEnvConnection " + worktree.id);
    }
    void editWorktreeConnection(const GitWorktree& worktree) override {
        calls.push_back("editWorktreeConnection " + worktree.id);
    }
    void showConnectionInSidebar(const std::string& connectionId) override {
        calls.push_back("showConnectionInSidebar " + connectionId);
    }

    bool hasUnseenSignal(const GitWorktree& worktree) const override { return unseen.contains(worktree.id); }
    // Unseen first, then the test's `queue` order, then by name.
    bool agentQueueOrder(const GitWorktree& a, const GitWorktree& b, Timestamp) const override {
        const auto rank = [this](const GitWorktree& w) {
            const auto at = std::find(queue.begin(), queue.end(), w.id);
            return std::pair(!hasUnseenSignal(w), at - queue.begin());
        };
        return rank(a) != rank(b) ? rank(a) < rank(b) : a.name < b.name;
    }
    void reviewWorktree(const GitWorktree& worktree) override {
        calls.push_back("reviewWorktree " + worktree.id);
        if (unseen.erase(worktree.id)) Q_EMIT agentSeenChanged();
    }
    std::optional<std::pair<int, int>> reviewProgress(const GitWorktree& worktree) const override {
        const auto found = progress.find(worktree.id);
        return found == progress.end() ? std::nullopt : std::optional(found->second);
    }

    void hintDrivers(const std::string& checkout) override { calls.push_back("hintDrivers " + checkout); }
    QCoro::Task<> loadDrivers(GitRepo repo) override { return record("loadDrivers " + repo.id); }
    QCoro::Task<> setTrust(GitRepo repo, std::optional<std::string>, bool trusted) override {
        return record("setTrust " + repo.id + (trusted ? " yes" : " no"));
    }

    std::vector<std::string> starredBranches(const std::string& repoId) const override {
        const auto found = stars.find(repoId);
        return found == stars.end() ? std::vector<std::string>{} : found->second;
    }
    QCoro::Task<> setStar(std::string branch, std::string repoId, bool starred) override {
        return record((starred ? "star " : "unstar ") + branch + " " + repoId);
    }
    QCoro::Task<> saveStarredBranches(std::vector<std::string> branches, std::string repoId) override {
        stars[repoId] = std::move(branches);
        return record("saveStarredBranches " + repoId);
    }
    void askRemoveRepo(const GitRepo& repo) override { calls.push_back("askRemoveRepo " + repo.id); }

    std::map<std::string, DBConnection> connections;
    std::set<std::string> offers;
    std::set<std::string> unseen;
    std::vector<std::string> queue;
    std::map<std::string, std::pair<int, int>> progress;
    std::map<std::string, std::vector<std::string>> stars;
    std::vector<std::string> calls;

private:
    QCoro::Task<> record(std::string call) {
        calls.push_back(std::move(call));
        co_return;
    }
};

}  // namespace tolvan::ui::testing
