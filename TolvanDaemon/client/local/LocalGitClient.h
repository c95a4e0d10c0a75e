#pragma once
// The in-process client of the Git reads and the repository registry: the same service calls
// as the Git routes, acting as this computer, with the route's own refusal
// for a query value the route requires.
// A plain value over shared services, like LocalClient.

#include <functional>
#include <memory>
#include <stop_token>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

class DaemonServices;
class FileService;
class GitServices;
class ProjectStore;
class WorktreeInsight;

TOLVAN_ROUTED_CLIENT(RoutedGitClient, TolvanGitClient, TOLVAN_GIT_WIRE)

class LocalGitClient : public RoutedGitClient {
public:
    // What ends the change feed's long waits early: asked at every call, so
    // the owner can end the waits of the calls running now and let later
    // ones wait again. None: they wait their time out.
    using WaitStop = std::function<std::stop_token()>;

    explicit LocalGitClient(const DaemonServices& services, WaitStop waitStop = {});

    std::vector<GitRepo> repos() override;
    GitRepo saveRepo(const GitRepo& repo) override;
    void deleteRepo(const std::string& repoId) override;
    std::vector<GitWorktree> worktrees(const std::string& repoId) override;
    GitEnvironment gitEnvironment() override;
    GitEnvironment checkGit() override;
    GitLocalDrivers drivers(const std::string& repoId) override;
    GitRepo setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) override;
    GitChanges gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                          std::chrono::milliseconds wait) override;
    ImportedConnection envConnection(const std::string& repoId) override;
    std::vector<GitRef> refs(const std::string& repoId) override;
    GitLogResponse log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                       const std::optional<std::string>& path, const std::optional<std::string>& search,
                       const std::optional<std::string>& author, std::int64_t skip = 0,
                       const std::optional<std::string>& after = std::nullopt) override;
    GitStatus status(const std::string& repoId) override;
    GitCommitDetail commitDetail(const std::string& repoId, const std::string& hash) override;
    GitBlame blame(const std::string& repoId, const std::string& ref, const std::string& path) override;
    GitDiffSummary diff(const std::string& repoId, const std::optional<std::string>& from,
                        const std::optional<std::string>& to, bool mergeBase) override;
    GitDiffSummary diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                             const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) override;
    GitFileDiff fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                         const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                         const std::optional<std::string>& oldPath) override;
    GitFileContent fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) override;

private:
    WaitStop waitStop_;
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<GitServices> git_;
    std::shared_ptr<FileService> files_;
    std::shared_ptr<WorktreeInsight> worktreeInsight_;
};

}  // namespace tolvan
