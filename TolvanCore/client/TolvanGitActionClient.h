#pragma once
// Every Git action on a checkout (fetch, pull, push, switch, branches,
// worktrees, stashes, staging, commits, conflicts, picks) and the reads
// that serve those actions (stashes, remotes, ignored files, the last
// message).
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct GitWorktree;
struct GitActionResult;
enum class GitPullMode;
enum class GitDirtySwitch;
struct GitNewBranchRequest;
struct GitNewWorktreeRequest;
struct GitStash;
struct GitRemoteInfo;
enum class GitStashAction;
struct GitIgnoredFiles;
struct GitCopyIgnoredResult;
struct GitStageRequest;
struct GitLastMessage;
struct GitConflict;
enum class GitConflictSide;
enum class GitOperationAction;
enum class GitPick;

class TolvanGitActionClient {
public:
    virtual ~TolvanGitActionClient() = default;

    virtual GitActionResult fetch(const std::string& repoId, std::optional<bool> background) = 0;
    // The same as fetch with no background flag.
    GitActionResult fetch(const std::string& repoId);
    virtual GitActionResult pull(const std::string& repoId, GitPullMode mode) = 0;
    // Fails with "unsupported" on a box that cannot update a branch it is not on.
    virtual GitActionResult updateBranch(const std::string& repoId, const std::string& branch) = 0;
    virtual GitActionResult push(const std::string& repoId, bool force) = 0;
    virtual GitActionResult switchBranch(const std::string& repoId, const std::string& branch, GitDirtySwitch dirty,
                                         std::optional<bool> leaveCommits, std::optional<bool> detach) = 0;
    virtual GitActionResult createBranch(const std::string& repoId, const GitNewBranchRequest& request) = 0;
    virtual GitWorktree addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) = 0;
    virtual std::vector<GitStash> stashes(const std::string& repoId) = 0;
    virtual GitActionResult popStash(const std::string& repoId, std::int64_t index) = 0;
    virtual GitRemoteInfo remotes(const std::string& repoId) = 0;
    virtual GitActionResult stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                        const std::optional<std::string>& stashHash) = 0;
    virtual GitActionResult createStash(const std::string& repoId, const std::optional<std::string>& message,
                                        bool includeUntracked) = 0;
    virtual GitIgnoredFiles ignoredFiles(const std::string& repoId) = 0;
    virtual GitCopyIgnoredResult copyIgnored(const std::string& repoId, const std::vector<std::string>& paths) = 0;
    virtual GitActionResult stage(const std::string& repoId, const GitStageRequest& request) = 0;
    virtual GitActionResult commit(const std::string& repoId, const std::string& message, bool amend, bool push) = 0;
    virtual GitLastMessage lastMessage(const std::string& repoId) = 0;
    virtual GitConflict conflict(const std::string& repoId, const std::string& path) = 0;
    virtual GitActionResult resolveConflict(const std::string& repoId, const std::string& path,
                                            std::optional<GitConflictSide> take) = 0;
    // `message`: for continuing a merge, the commit message to use instead
    // of git's merge message; other operations ignore it.
    virtual GitActionResult operation(const std::string& repoId, GitOperationAction action,
                                      const std::optional<std::string>& message = std::nullopt) = 0;
    // Reverts or cherry-picks one commit.
    virtual GitActionResult applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) = 0;
    // `repoId` names the worktree's own checkout.
    virtual void removeWorktree(const std::string& repoId, bool force) = 0;
    virtual GitActionResult deleteBranch(const std::string& repoId, const std::string& branch, bool force) = 0;
};

}  // namespace tolvan
