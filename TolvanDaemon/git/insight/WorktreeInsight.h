#pragma once
// Fills a repository's worktree list beyond git's own: whether a coding
// agent made a worktree, the branch it started from and how far it is
// ahead, an agent worktree's lines added and deleted and its last change,
// the database its environment files name (and whether a saved connection or
// the main checkout points at the same one), and its agent's last signal.
// Results are cached by keys that change when their inputs do, so a
// repeated listing of an unchanged repository runs no reflog, rev-list,
// diff or log.
//
// Thread-safe: cache reads and updates are short steps under the lock; git,
// the Git service, the stores and the environment reader are called with it
// released.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/git/GitRunner.h"
#include "TolvanDaemon/git/insight/WorktreeEnv.h"

namespace tolvan {

class AgentSignals;

class WorktreeInsight {
public:
    // What insight asks of the Git service. Every call may throw DaemonError.
    class Git {
    public:
        virtual ~Git() = default;
        // Main checkout first.
        virtual std::vector<GitWorktree> worktrees(const std::string& repo) = 0;
        virtual GitWorktree worktree(const std::string& checkout) = 0;
        // A read runner in the checkout's folder with the repository's trust.
        virtual GitRunner runner(const std::string& checkout) = 0;
        virtual std::vector<GitRef> refs(const std::string& repo) = 0;
        virtual GitStatus status(const std::string& checkout) = 0;
        // With to "WORKTREE" and mergeBase: the files changed from the merge
        // base of `from` and HEAD to the working tree, untracked ones marked.
        virtual std::vector<GitFileChange> diffFiles(const std::string& checkout, const std::string& from,
                                                     const std::string& to, bool mergeBase) = 0;
    };
    using Projects = std::function<std::vector<Project>()>;          // may throw: no patterns then
    using Connections = std::function<std::vector<DBConnection>()>;  // saved, in name order

    static constexpr std::size_t kNewestEntries = 200;
    static constexpr std::size_t kUntrackedFiles = 200;

    WorktreeInsight(Git& git, Projects projects, Connections connections, AgentSignals& signals,
                    std::shared_ptr<WorktreeEnv> env);
    ~WorktreeInsight();
    WorktreeInsight(const WorktreeInsight&) = delete;
    WorktreeInsight& operator=(const WorktreeInsight&) = delete;

    // The repository's worktrees, main checkout first, filled as far as
    // they can be. Throws only when the worktree list itself fails.
    std::vector<GitWorktree> worktrees(const std::string& repo);

    // The connection a checkout's environment files describe, ready to be
    // saved. Throws the Git service's error, or notFound "<name>'s .env names
    // no database.".
    ImportedConnection envDatabase(const std::string& checkout);

    // Waits for the background pruning of the environment cache, for tests.
    void waitForPruning();

private:
    struct BaseKey {
        std::string path, branch, head;
        auto operator<=>(const BaseKey&) const = default;
    };
    struct Base {
        std::optional<std::string> base;
        std::optional<std::int64_t> ahead;
    };
    struct LinesKey {
        std::string path, head, base;
        std::optional<std::int64_t> newestNanos;
        std::int64_t entries = 0;
        bool operator==(const LinesKey&) const = default;
    };
    struct Lines {
        LinesKey key;
        std::int64_t additions = 0;
        std::int64_t deletions = 0;
    };
    struct ListingState;

    Base baseOf(const GitWorktree& wt, ListingState& listing);
    void fillAgentWork(GitWorktree& wt, const std::optional<std::string>& mainBranch);
    void forgetCaches(const std::string& repo, const std::set<std::string>& paths);

    Git& git_;
    const Projects projects_;
    const Connections connections_;
    AgentSignals& signals_;
    const std::shared_ptr<WorktreeEnv> env_;

    mutable std::mutex mutex_;
    std::condition_variable pruned_;
    // guarded by mutex_
    std::map<BaseKey, Base> bases_;
    std::map<std::string, Lines> lines_;
    std::map<std::string, Timestamp> headDates_;  // path, NUL, head
    std::map<std::string, std::set<std::string>> pathsByRepo_;
    int pruning_ = 0;
};

}  // namespace tolvan
