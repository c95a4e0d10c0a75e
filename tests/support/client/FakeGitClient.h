#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanGitClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeGitClient : public virtual TolvanGitClient, public virtual FakeScript {
public:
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
};

}  // namespace tolvan::testing
