/*
 * Sends Git actions on a checkout to the box, packing each method's loose arguments into the
 * request record its wire row expects. Arguments to box_.call follow the row's order, with the
 * values for the address first and the body last. Results and errors come straight from the
 * exchange, except in updateBranch, which rewords one failure for boxes that lack the route. No
 * state is kept here besides the connection.
 */
#include "TolvanCore/client/remote/RemoteGitActionClient.h"

#include <string>
#include <vector>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/log/GitLastMessage.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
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

// An unset background is passed on as unset, so the box can tell it from an explicit false.
GitActionResult RemoteGitActionClient::fetch(const std::string& repoId, std::optional<bool> background) {
    return box_.call(wire::fetch, repoId, GitFetchRequest{background});
}

GitActionResult RemoteGitActionClient::pull(const std::string& repoId, GitPullMode mode) {
    return box_.call(wire::pull, repoId, GitPullRequest{mode});
}

GitActionResult RemoteGitActionClient::updateBranch(const std::string& repoId, const std::string& branch) {
    try {
        // The return stays inside the try so that a failure of the exchange reaches the handler
        // below.
        return box_.call(wire::updateBranch, repoId, GitUpdateBranchRequest{branch});
    } catch (const APIError& error) {
        // A bare 404 is how a box without this route answers; a 404 with the
        // box's own error body is a real refusal and stands.
        if (error.code == httpNotFoundCode)
            throw APIError(std::string(unsupportedCode),
                           "this box cannot update a branch without switching to it yet, update tolvanbox on it");
        // A plain rethrow passes on the same exception, so callers still see the box's own code
        // and message for other failures.
        throw;
    }
}

GitActionResult RemoteGitActionClient::push(const std::string& repoId, bool force) {
    return box_.call(wire::push, repoId, GitPushRequest{force});
}

// leaveCommits and detach have the same type and are filled in by position, so swapping them here
// would compile and change the request unnoticed. Left unset, they reach the request as unset, not
// as false.
GitActionResult RemoteGitActionClient::switchBranch(const std::string& repoId, const std::string& branch,
                                                    GitDirtySwitch dirty, std::optional<bool> leaveCommits,
                                                    std::optional<bool> detach) {
    return box_.call(wire::switchBranch, repoId, GitSwitchRequest{branch, dirty, leaveCommits, detach});
}

// Supplies the bodies of the rows that are not written out by hand. Moving a row between the two
// groups means changing both the table and this file, since a method needs exactly one definition.
TOLVAN_GITACTION_WIRE(TOLVAN_WIRE_REMOTE, RemoteGitActionClient)

GitActionResult RemoteGitActionClient::popStash(const std::string& repoId, std::int64_t index) {
    // Address parts are text, so index 2 becomes "2". The call goes through request instead of
    // call in order to pass an Empty record as the body.
    return box_.request<GitActionResult>(wire::popStash.method, wire::popStash.target({repoId, std::to_string(index)}),
                                         RemoteConnection::Empty{});
}

// The index and the action's wire name come first, and only the hash goes in the body. Git
// renumbers stashes when one is added or dropped, so an index is only as fresh as the list it was
// read from.
GitActionResult RemoteGitActionClient::stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                                   const std::optional<std::string>& stashHash) {
    return box_.call(wire::stashAction, repoId, index, wireName(action), GitStashRequest{stashHash});
}

GitActionResult RemoteGitActionClient::createStash(const std::string& repoId, const std::optional<std::string>& message,
                                                   bool includeUntracked) {
    // An absent message stays absent in the request instead of turning into empty text.
    return box_.call(wire::createStash, repoId, GitNewStashRequest{message, includeUntracked});
}

GitCopyIgnoredResult RemoteGitActionClient::copyIgnored(const std::string& repoId,
                                                        const std::vector<std::string>& paths) {
    return box_.call(wire::copyIgnored, repoId, GitCopyIgnoredRequest{paths});
}

GitActionResult RemoteGitActionClient::commit(const std::string& repoId, const std::string& message, bool amend,
                                              bool push) {
    // amend and push are both plain bools set by position, so their order must match the fields of
    // GitCommitRequest.
    return box_.call(wire::commit, repoId, GitCommitRequest{message, amend, push});
}

// With no side given, take stays unset in the request; no side is chosen on this end.
GitActionResult RemoteGitActionClient::resolveConflict(const std::string& repoId, const std::string& path,
                                                       std::optional<GitConflictSide> take) {
    return box_.call(wire::resolveConflict, repoId, GitResolveRequest{path, take});
}

GitActionResult RemoteGitActionClient::operation(const std::string& repoId, GitOperationAction action,
                                                 const std::optional<std::string>& message) {
    return box_.call(wire::operation, repoId, GitOperationRequest{action, message});
}

// The pick is sent as its commandWord, not through wireName as in stashAction, and the hash
// travels in the body.
GitActionResult RemoteGitActionClient::applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) {
    return box_.call(wire::applyCommit, repoId, commandWord(pick), GitPickRequest{hash});
}

void RemoteGitActionClient::removeWorktree(const std::string& repoId, bool force) {
    // There is no result to return, so a failure reaches the caller only as an exception.
    box_.call(wire::removeWorktree, repoId, GitRemoveWorktreeRequest{force});
}

GitActionResult RemoteGitActionClient::deleteBranch(const std::string& repoId, const std::string& branch, bool force) {
    return box_.call(wire::deleteBranch, repoId, GitDeleteBranchRequest{branch, force});
}

}  // namespace tolvan
