#include "TolvanCore/client/remote/RemoteGitActionClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/ErrorCodes.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/git/GitConflict.h"
#include "TolvanCore/git/GitConflictSide.h"
#include "TolvanCore/git/GitIgnoredFiles.h"
#include "TolvanCore/git/GitLastMessage.h"
#include "TolvanCore/git/GitPick.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitFetchRequest.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitOperationRequest.h"
#include "TolvanCore/gitactions/GitPickRequest.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitPullRequest.h"
#include "TolvanCore/gitactions/GitPushRequest.h"
#include "TolvanCore/gitactions/GitRemoveWorktreeRequest.h"
#include "TolvanCore/gitactions/GitResolveRequest.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitactions/GitStashRequest.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanCore/gitactions/GitUpdateBranchRequest.h"

namespace tolvan {

GitActionResult RemoteGitActionClient::fetch(const std::string& repoId, std::optional<bool> background) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/fetch"), GitFetchRequest{background});
}

GitActionResult RemoteGitActionClient::pull(const std::string& repoId, GitPullMode mode) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/pull"), GitPullRequest{mode});
}

GitActionResult RemoteGitActionClient::updateBranch(const std::string& repoId, const std::string& branch) {
    try {
        return box_.request<GitActionResult>("POST", repoPath(repoId, "/update-branch"),
                                             GitUpdateBranchRequest{branch});
    } catch (const APIError& error) {
        // A bare 404 is how a box without this route answers; a 404 with the
        // box's own error body is a real refusal and stands.
        if (error.code == httpNotFoundCode)
            throw APIError(std::string(unsupportedCode),
                           "this box cannot update a branch without switching to it yet, update tolvanbox on it");
        throw;
    }
}

GitActionResult RemoteGitActionClient::push(const std::string& repoId, bool force) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/push"), GitPushRequest{force});
}

GitActionResult RemoteGitActionClient::switchBranch(const std::string& repoId, const std::string& branch,
                                                    GitDirtySwitch dirty, std::optional<bool> leaveCommits,
                                                    std::optional<bool> detach) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/switch"),
                                         GitSwitchRequest{branch, dirty, leaveCommits, detach});
}

GitActionResult RemoteGitActionClient::createBranch(const std::string& repoId, const GitNewBranchRequest& request) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/branches"), request);
}

GitWorktree RemoteGitActionClient::addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) {
    return box_.request<GitWorktree>("POST", repoPath(repoId, "/worktrees"), request);
}

std::vector<GitStash> RemoteGitActionClient::stashes(const std::string& repoId) {
    return box_.request<std::vector<GitStash>>("GET", repoPath(repoId, "/stashes"));
}

GitActionResult RemoteGitActionClient::popStash(const std::string& repoId, std::int64_t index) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/stashes/" + std::to_string(index) + "/pop"),
                                         RemoteConnection::Empty{});
}

GitRemoteInfo RemoteGitActionClient::remotes(const std::string& repoId) {
    return box_.request<GitRemoteInfo>("GET", repoPath(repoId, "/remotes"));
}

GitActionResult RemoteGitActionClient::stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                                   const std::optional<std::string>& stashHash) {
    return box_.request<GitActionResult>(
        "POST", repoPath(repoId, "/stashes/" + std::to_string(index) + "/" + std::string(wireName(action))),
        GitStashRequest{stashHash});
}

GitActionResult RemoteGitActionClient::createStash(const std::string& repoId, const std::optional<std::string>& message,
                                                   bool includeUntracked) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/stashes"),
                                         GitNewStashRequest{message, includeUntracked});
}

GitIgnoredFiles RemoteGitActionClient::ignoredFiles(const std::string& repoId) {
    return box_.request<GitIgnoredFiles>("GET", repoPath(repoId, "/ignored"));
}

GitCopyIgnoredResult RemoteGitActionClient::copyIgnored(const std::string& repoId,
                                                        const std::vector<std::string>& paths) {
    return box_.request<GitCopyIgnoredResult>("POST", repoPath(repoId, "/copy-ignored"), GitCopyIgnoredRequest{paths});
}

GitActionResult RemoteGitActionClient::stage(const std::string& repoId, const GitStageRequest& request) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/stage"), request);
}

GitActionResult RemoteGitActionClient::commit(const std::string& repoId, const std::string& message, bool amend,
                                              bool push) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/commit"), GitCommitRequest{message, amend, push});
}

GitLastMessage RemoteGitActionClient::lastMessage(const std::string& repoId) {
    return box_.request<GitLastMessage>("GET", repoPath(repoId, "/last-message"));
}

GitConflict RemoteGitActionClient::conflict(const std::string& repoId, const std::string& path) {
    return box_.request<GitConflict>("GET",
                                     repoPath(repoId, "/conflict") + RemoteConnection::queryString({{"path", path}}));
}

GitActionResult RemoteGitActionClient::resolveConflict(const std::string& repoId, const std::string& path,
                                                       std::optional<GitConflictSide> take) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/resolve"), GitResolveRequest{path, take});
}

GitActionResult RemoteGitActionClient::operation(const std::string& repoId, GitOperationAction action,
                                                 const std::optional<std::string>& message) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/operation"), GitOperationRequest{action, message});
}

GitActionResult RemoteGitActionClient::applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/" + std::string(commandWord(pick))),
                                         GitPickRequest{hash});
}

void RemoteGitActionClient::removeWorktree(const std::string& repoId, bool force) {
    box_.sendNothing("POST", repoPath(repoId, "/remove"), encodeJson(GitRemoveWorktreeRequest{force}));
}

GitActionResult RemoteGitActionClient::deleteBranch(const std::string& repoId, const std::string& branch, bool force) {
    return box_.request<GitActionResult>("POST", repoPath(repoId, "/branches/delete"),
                                         GitDeleteBranchRequest{branch, force});
}

}  // namespace tolvan
