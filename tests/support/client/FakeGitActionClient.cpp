#include "tests/support/client/FakeGitActionClient.h"

#include "TolvanCore/git/GitConflict.h"
#include "TolvanCore/git/GitConflictSide.h"
#include "TolvanCore/git/GitIgnoredFiles.h"
#include "TolvanCore/git/GitLastMessage.h"
#include "TolvanCore/git/GitPick.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"

namespace tolvan::testing {

GitActionResult FakeGitActionClient::fetch(const std::string& repoId, std::optional<bool> background) {
    return respond<GitActionResult>("fetch", argList(repoId, background));
}

GitActionResult FakeGitActionClient::pull(const std::string& repoId, GitPullMode mode) {
    return respond<GitActionResult>("pull", argList(repoId, mode));
}

GitActionResult FakeGitActionClient::updateBranch(const std::string& repoId, const std::string& branch) {
    return respond<GitActionResult>("updateBranch", argList(repoId, branch));
}

GitActionResult FakeGitActionClient::push(const std::string& repoId, bool force) {
    return respond<GitActionResult>("push", argList(repoId, force));
}

GitActionResult FakeGitActionClient::switchBranch(const std::string& repoId, const std::string& branch,
                                                  GitDirtySwitch dirty, std::optional<bool> leaveCommits,
                                                  std::optional<bool> detach) {
    return respond<GitActionResult>("switchBranch", argList(repoId, branch, dirty, leaveCommits, detach));
}

GitActionResult FakeGitActionClient::createBranch(const std::string& repoId, const GitNewBranchRequest& request) {
    return respond<GitActionResult>("createBranch", argList(repoId, request));
}

GitWorktree FakeGitActionClient::addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) {
    return respond<GitWorktree>("addWorktree", argList(repoId, request));
}

std::vector<GitStash> FakeGitActionClient::stashes(const std::string& repoId) {
    return respond<std::vector<GitStash>>("stashes", argList(repoId));
}

GitActionResult FakeGitActionClient::popStash(const std::string& repoId, std::int64_t index) {
    return respond<GitActionResult>("popStash", argList(repoId, index));
}

GitRemoteInfo FakeGitActionClient::remotes(const std::string& repoId) {
    return respond<GitRemoteInfo>("remotes", argList(repoId));
}

GitActionResult FakeGitActionClient::stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                                 const std::optional<std::string>& stashHash) {
    return respond<GitActionResult>("stashAction", argList(repoId, index, action, stashHash));
}

GitActionResult FakeGitActionClient::createStash(const std::string& repoId, const std::optional<std::string>& message,
                                                 bool includeUntracked) {
    return respond<GitActionResult>("createStash", argList(repoId, message, includeUntracked));
}

GitIgnoredFiles FakeGitActionClient::ignoredFiles(const std::string& repoId) {
    return respond<GitIgnoredFiles>("ignoredFiles", argList(repoId));
}

GitCopyIgnoredResult FakeGitActionClient::copyIgnored(const std::string& repoId,
                                                      const std::vector<std::string>& paths) {
    return respond<GitCopyIgnoredResult>("copyIgnored", argList(repoId, paths));
}

GitActionResult FakeGitActionClient::stage(const std::string& repoId, const GitStageRequest& request) {
    return respond<GitActionResult>("stage", argList(repoId, request));
}

GitActionResult FakeGitActionClient::commit(const std::string& repoId, const std::string& message, bool amend,
                                            bool push) {
    return respond<GitActionResult>("commit", argList(repoId, message, amend, push));
}

GitLastMessage FakeGitActionClient::lastMessage(const std::string& repoId) {
    return respond<GitLastMessage>("lastMessage", argList(repoId));
}

GitConflict FakeGitActionClient::conflict(const std::string& repoId, const std::string& path) {
    return respond<GitConflict>("conflict", argList(repoId, path));
}

GitActionResult FakeGitActionClient::resolveConflict(const std::string& repoId, const std::string& path,
                                                     std::optional<GitConflictSide> take) {
    return respond<GitActionResult>("resolveConflict", argList(repoId, path, take));
}

GitActionResult FakeGitActionClient::operation(const std::string& repoId, GitOperationAction action,
                                               const std::optional<std::string>& message) {
    return respond<GitActionResult>("operation", message ? argList(repoId, action, *message) : argList(repoId, action));
}

GitActionResult FakeGitActionClient::applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) {
    return respond<GitActionResult>("applyCommit", argList(repoId, pick, hash));
}

void FakeGitActionClient::removeWorktree(const std::string& repoId, bool force) {
    respond<void>("removeWorktree", argList(repoId, force));
}

GitActionResult FakeGitActionClient::deleteBranch(const std::string& repoId, const std::string& branch, bool force) {
    return respond<GitActionResult>("deleteBranch", argList(repoId, branch, force));
}

}  // namespace tolvan::testing
