#include "TolvanCore/client/remote/RemoteGitClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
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
#include "TolvanCore/gitactions/GitTrustRequest.h"
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan {

namespace {

std::optional<std::string> flag(bool value) { return std::string(value ? "1" : "0"); }

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += ',';
        out += item;
    }
    return out;
}

}  // namespace

std::vector<GitRepo> RemoteGitClient::repos() { return box_.request<std::vector<GitRepo>>("GET", "v1/repos"); }

GitRepo RemoteGitClient::saveRepo(const GitRepo& repo) { return box_.request<GitRepo>("PUT", repoPath(repo.id), repo); }

void RemoteGitClient::deleteRepo(const std::string& repoId) { box_.sendNothing("DELETE", repoPath(repoId)); }

std::vector<GitWorktree> RemoteGitClient::worktrees(const std::string& repoId) {
    return box_.request<std::vector<GitWorktree>>("GET", repoPath(repoId, "/worktrees"));
}

GitEnvironment RemoteGitClient::gitEnvironment() { return box_.request<GitEnvironment>("GET", "v1/git"); }

GitEnvironment RemoteGitClient::checkGit() {
    return box_.request<GitEnvironment>("GET", "v1/git" + RemoteConnection::queryString({{"check", "1"}}));
}

GitLocalDrivers RemoteGitClient::drivers(const std::string& repoId) {
    return box_.request<GitLocalDrivers>("GET", repoPath(repoId, "/drivers"));
}

GitRepo RemoteGitClient::setTrust(const std::string& repoId, bool trust,
                                  const std::optional<std::string>& fingerprint) {
    return box_.request<GitRepo>("PUT", repoPath(repoId, "/trust"), GitTrustRequest{trust, fingerprint});
}

GitChanges RemoteGitClient::gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                                       std::chrono::milliseconds wait) {
    const RemoteConnection::QueryItems query{{"after", after ? std::optional(std::to_string(*after)) : std::nullopt},
                                             {"repos", joined(repoIds)},
                                             {"wait", std::to_string(wait.count())}};
    return box_.request<GitChanges>("GET", "v1/git/changes" + RemoteConnection::queryString(query));
}

ImportedConnection RemoteGitClient::envConnection(const std::string& repoId) {
    return box_.request<ImportedConnection>("GET", repoPath(repoId, "/env-connection"));
}

std::vector<GitRef> RemoteGitClient::refs(const std::string& repoId) {
    return box_.request<std::vector<GitRef>>("GET", repoPath(repoId, "/refs"));
}

GitLogResponse RemoteGitClient::log(const std::string& repoId, const std::optional<std::string>& ref,
                                    std::int64_t limit, const std::optional<std::string>& path,
                                    const std::optional<std::string>& search, const std::optional<std::string>& author,
                                    std::int64_t skip, const std::optional<std::string>& after) {
    const std::optional<std::string> skipped = skip > 0 ? std::optional(std::to_string(skip)) : std::nullopt;
    const RemoteConnection::QueryItems query{{"after", after}, {"author", author}, {"limit", std::to_string(limit)},
                                             {"path", path},   {"q", search},      {"ref", ref},
                                             {"skip", skipped}};
    return box_.request<GitLogResponse>("GET", repoPath(repoId, "/log") + RemoteConnection::queryString(query));
}

GitStatus RemoteGitClient::status(const std::string& repoId) {
    return box_.request<GitStatus>("GET", repoPath(repoId, "/status"));
}

GitCommitDetail RemoteGitClient::commitDetail(const std::string& repoId, const std::string& hash) {
    return box_.request<GitCommitDetail>("GET", repoPath(repoId, "/commits/" + RemoteConnection::pathSegment(hash)));
}

GitBlame RemoteGitClient::blame(const std::string& repoId, const std::string& ref, const std::string& path) {
    return box_.request<GitBlame>(
        "GET", repoPath(repoId, "/blame") + RemoteConnection::queryString({{"path", path}, {"ref", ref}}));
}

GitDiffSummary RemoteGitClient::diff(const std::string& repoId, const std::optional<std::string>& from,
                                     const std::optional<std::string>& to, bool mergeBase) {
    const RemoteConnection::QueryItems query{{"from", from}, {"mergeBase", flag(mergeBase)}, {"to", to}};
    return box_.request<GitDiffSummary>("GET", repoPath(repoId, "/diff") + RemoteConnection::queryString(query));
}

GitDiffSummary RemoteGitClient::diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                                          const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) {
    const RemoteConnection::QueryItems query{
        {"from", from}, {"mergeBase", flag(mergeBase)}, {"only", std::string(wireName(part))}, {"to", to}};
    return box_.request<GitDiffSummary>("GET", repoPath(repoId, "/diff") + RemoteConnection::queryString(query));
}

GitFileDiff RemoteGitClient::fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                                      const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                                      const std::optional<std::string>& oldPath) {
    const RemoteConnection::QueryItems query{
        {"from", from}, {"mergeBase", flag(mergeBase)}, {"oldPath", oldPath}, {"path", path}, {"to", to}};
    return box_.request<GitFileDiff>("GET", repoPath(repoId, "/diff/file") + RemoteConnection::queryString(query));
}

GitFileContent RemoteGitClient::fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) {
    return box_.request<GitFileContent>(
        "GET", repoPath(repoId, "/file") + RemoteConnection::queryString({{"path", path}, {"ref", ref}}));
}

}  // namespace tolvan
