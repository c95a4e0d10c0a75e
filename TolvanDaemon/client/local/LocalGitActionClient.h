/*
 * Answers the Git action interface by calling the Git service directly, over a base class that the
 * macro call supplies. Most methods return a GitActionResult, while the reading ones have result
 * types of their own. Repositories are named by id in every call, so the object holds no current
 * repository and one client can serve many. The class adds only shared pointers to its base, and
 * copies of it reach the same services.
 */
#pragma once
// The in-process client of the Git actions: each one calls the Git service as this
// computer's own window, with no gate and no log, and answers what the
// box's route answers for the admin socket.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

// Declared only, which is enough for shared_ptr members, even for copying and destroying the
// client. Code that includes this header need not pull in the service headers.
class DaemonServices;
class FileService;
class GitServices;
class SymbolFiles;

// Must come before the class, whose base it names.
TOLVAN_ROUTED_CLIENT(RoutedGitActionClient, TolvanGitActionClient, TOLVAN_GITACTION_WIRE)

class LocalGitActionClient : public RoutedGitActionClient {
public:
    explicit LocalGitActionClient(const DaemonServices& services);

    using TolvanGitActionClient::fetch;
    // An override hides every other fetch of the base by name; the using line above keeps those
    // overloads callable on this type.
    GitActionResult fetch(const std::string& repoId, std::optional<bool> background) override;
    GitActionResult pull(const std::string& repoId, GitPullMode mode) override;
    GitActionResult updateBranch(const std::string& repoId, const std::string& branch) override;
    GitActionResult push(const std::string& repoId, bool force) override;
    GitActionResult switchBranch(const std::string& repoId, const std::string& branch, GitDirtySwitch dirty,
                                 std::optional<bool> leaveCommits, std::optional<bool> detach) override;
    GitActionResult createBranch(const std::string& repoId, const GitNewBranchRequest& request) override;
    GitWorktree addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) override;
    std::vector<GitStash> stashes(const std::string& repoId) override;
    // Picks the stash by index alone. Use stashAction to send a hash along with it.
    GitActionResult popStash(const std::string& repoId, std::int64_t index) override;
    GitRemoteInfo remotes(const std::string& repoId) override;
    GitActionResult stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                const std::optional<std::string>& stashHash) override;
    GitActionResult createStash(const std::string& repoId, const std::optional<std::string>& message,
                                bool includeUntracked) override;
    GitIgnoredFiles ignoredFiles(const std::string& repoId) override;
    GitCopyIgnoredResult copyIgnored(const std::string& repoId, const std::vector<std::string>& paths) override;
    GitActionResult stage(const std::string& repoId, const GitStageRequest& request) override;
    GitActionResult commit(const std::string& repoId, const std::string& message, bool amend, bool push) override;
    GitLastMessage lastMessage(const std::string& repoId) override;
    GitConflict conflict(const std::string& repoId, const std::string& path) override;
    GitActionResult resolveConflict(const std::string& repoId, const std::string& path,
                                    std::optional<GitConflictSide> take) override;
    // A default argument is chosen by the static type of the call, so one made through the base
    // interface takes the base's default, not this one.
    GitActionResult operation(const std::string& repoId, GitOperationAction action,
                              const std::optional<std::string>& message = std::nullopt) override;
    GitActionResult applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) override;
    // Also drops the symbol index and file state held for the id, once the removal has succeeded.
    void removeWorktree(const std::string& repoId, bool force) override;
    GitActionResult deleteBranch(const std::string& repoId, const std::string& branch, bool force) override;

private:
    // This and the symbol service are needed only by removeWorktree; the other actions use git_
    // alone.
    std::shared_ptr<FileService> files_;
    std::shared_ptr<SymbolFiles> symbols_;
    std::shared_ptr<GitServices> git_;
};

}  // namespace tolvan
