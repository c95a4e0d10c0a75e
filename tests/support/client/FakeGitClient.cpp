#include "tests/support/client/FakeGitClient.h"

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitCommitDetail.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitLogResponse.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan::testing {

std::vector<GitRepo> FakeGitClient::repos() { return respond<std::vector<GitRepo>>("repos", argList()); }

GitRepo FakeGitClient::saveRepo(const GitRepo& repo) { return respond<GitRepo>("saveRepo", argList(repo)); }

void FakeGitClient::deleteRepo(const std::string& repoId) { respond<void>("deleteRepo", argList(repoId)); }

std::vector<GitWorktree> FakeGitClient::worktrees(const std::string& repoId) {
    return respond<std::vector<GitWorktree>>("worktrees", argList(repoId));
}

GitEnvironment FakeGitClient::gitEnvironment() { return respond<GitEnvironment>("gitEnvironment", argList()); }

GitEnvironment FakeGitClient::checkGit() { return respond<GitEnvironment>("checkGit", argList()); }

GitLocalDrivers FakeGitClient::drivers(const std::string& repoId) {
    return respond<GitLocalDrivers>("drivers", argList(repoId));
}

GitRepo FakeGitClient::setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) {
    return respond<GitRepo>("setTrust", argList(repoId, trust, fingerprint));
}

GitChanges FakeGitClient::gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                                     std::chrono::milliseconds wait) {
    return respond<GitChanges>("gitChanges", argList(repoIds, after, wait));
}

ImportedConnection FakeGitClient::envConnection(const std::string& repoId) {
    return respond<ImportedConnection>("envConnection", argList(repoId));
}

std::vector<GitRef> FakeGitClient::refs(const std::string& repoId) {
    return respond<std::vector<GitRef>>("refs", argList(repoId));
}

GitLogResponse FakeGitClient::log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                                  const std::optional<std::string>& path, const std::optional<std::string>& search,
                                  const std::optional<std::string>& author, std::int64_t skip,
                                  const std::optional<std::string>& after) {
    return respond<GitLogResponse>("log", argList(repoId, ref, limit, path, search, author, skip, after));
}

GitStatus FakeGitClient::status(const std::string& repoId) { return respond<GitStatus>("status", argList(repoId)); }

GitCommitDetail FakeGitClient::commitDetail(const std::string& repoId, const std::string& hash) {
    return respond<GitCommitDetail>("commitDetail", argList(repoId, hash));
}

GitBlame FakeGitClient::blame(const std::string& repoId, const std::string& ref, const std::string& path) {
    return respond<GitBlame>("blame", argList(repoId, ref, path));
}

GitDiffSummary FakeGitClient::diff(const std::string& repoId, const std::optional<std::string>& from,
                                   const std::optional<std::string>& to, bool mergeBase) {
    return respond<GitDiffSummary>("diff", argList(repoId, from, to, mergeBase));
}

GitDiffSummary FakeGitClient::diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                                        const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) {
    return respond<GitDiffSummary>("diffFiles", argList(repoId, from, to, mergeBase, part));
}

GitFileDiff FakeGitClient::fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                                    const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                                    const std::optional<std::string>& oldPath) {
    return respond<GitFileDiff>("fileDiff", argList(repoId, from, to, mergeBase, path, oldPath));
}

GitFileContent FakeGitClient::fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) {
    return respond<GitFileContent>("fileAtRef", argList(repoId, ref, path));
}

}  // namespace tolvan::testing
