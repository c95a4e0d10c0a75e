/*
 * Turns each Git action into one call on a part of the shared Git service, such as its remote,
 * branch, stash or commit operations. Where the service wants a request object, the separate
 * arguments are packed into one here, in the order of its fields. All calls run inside inProcess,
 * and the service's answer comes back unchanged, apart from the last message, which is wrapped.
 * Only removing a worktree goes further: it also clears what the symbol and file services hold for
 * that id.
 */
#include "TolvanDaemon/client/local/LocalGitActionClient.h"

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/log/GitLastMessage.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitResolveRequest.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/git/actions/GitServices.h"

namespace tolvan {

// Besides the Git service, this keeps the file and symbol services, which only removeWorktree
// uses. Shared ownership keeps all three alive as long as the client or a copy of it.
LocalGitActionClient::LocalGitActionClient(const DaemonServices& services)
    : RoutedGitActionClient(services), files_(services.files), symbols_(services.symbols), git_(services.git) {}

GitActionResult LocalGitActionClient::fetch(const std::string& repoId, std::optional<bool> background) {
    // An unset background flag is passed on as unset, not turned into false, so the service can
    // tell "not said" from "no".
    return inProcess([&] { return git_->remote().fetch(repoId, background); });
}

GitActionResult LocalGitActionClient::pull(const std::string& repoId, GitPullMode mode) {
    return inProcess([&] { return git_->remote().pull(repoId, mode); });
}

GitActionResult LocalGitActionClient::updateBranch(const std::string& repoId, const std::string& branch) {
    return inProcess([&] { return git_->remote().updateBranch(repoId, branch); });
}

GitActionResult LocalGitActionClient::push(const std::string& repoId, bool force) {
    return inProcess([&] { return git_->remote().push(repoId, force); });
}

GitActionResult LocalGitActionClient::switchBranch(const std::string& repoId, const std::string& branch,
                                                   GitDirtySwitch dirty, std::optional<bool> leaveCommits,
                                                   std::optional<bool> detach) {
    return inProcess([&] {
        // The braces fill the fields by position. leaveCommits and detach have the same type, so
        // swapping them would still compile and silently change the switch.
        return git_->branches().switchBranch(repoId, GitSwitchRequest{branch, dirty, leaveCommits, detach});
    });
}

GitActionResult LocalGitActionClient::createBranch(const std::string& repoId, const GitNewBranchRequest& request) {
    return inProcess([&] { return git_->branches().newBranch(repoId, request); });
}

GitWorktree LocalGitActionClient::addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) {
    return inProcess([&] { return git_->branches().newWorktree(repoId, request); });
}

std::vector<GitStash> LocalGitActionClient::stashes(const std::string& repoId) {
    return inProcess([&] { return git_->stashes().stashes(repoId); });
}

GitActionResult LocalGitActionClient::popStash(const std::string& repoId, std::int64_t index) {
    // The same service call as stashAction with Pop, but with no hash to go with the index.
    // popStash(repo, 0) names the stash by position alone, and positions shift when stashes are
    // added or dropped. A caller that knows the hash can pass it through stashAction.
    return inProcess([&] { return git_->stashes().stashAction(repoId, index, GitStashAction::Pop, std::nullopt); });
}

GitRemoteInfo LocalGitActionClient::remotes(const std::string& repoId) {
    // Remote information comes from the commits() part of the service, not from remote(), which
    // here carries out fetch, pull, branch update and push.
    return inProcess([&] { return git_->commits().remoteInfo(repoId); });
}

GitActionResult LocalGitActionClient::stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                                  const std::optional<std::string>& stashHash) {
    // The index and the optional hash both go to the service; nothing here compares them.
    return inProcess([&] { return git_->stashes().stashAction(repoId, index, action, stashHash); });
}

GitActionResult LocalGitActionClient::createStash(const std::string& repoId, const std::optional<std::string>& message,
                                                  bool includeUntracked) {
    // A missing message stays missing in the request, so the service sees it as different from an
    // empty one.
    return inProcess([&] { return git_->stashes().newStash(repoId, GitNewStashRequest{message, includeUntracked}); });
}

GitIgnoredFiles LocalGitActionClient::ignoredFiles(const std::string& repoId) {
    return inProcess([&] { return git_->ignored().ignoredFiles(repoId); });
}

GitCopyIgnoredResult LocalGitActionClient::copyIgnored(const std::string& repoId,
                                                       const std::vector<std::string>& paths) {
    // The list is passed on as given: an empty list still makes the call, and duplicates are not
    // removed here.
    return inProcess([&] { return git_->ignored().copyIgnored(repoId, GitCopyIgnoredRequest{paths}); });
}

GitActionResult LocalGitActionClient::stage(const std::string& repoId, const GitStageRequest& request) {
    return inProcess([&] { return git_->staging().stage(repoId, request); });
}

GitActionResult LocalGitActionClient::commit(const std::string& repoId, const std::string& message, bool amend,
                                             bool push) {
    // Pushing is a field of the commit request, so it takes no second call to push(). amend and
    // push are both bool and filled by position: commit(repo, "fix", false, true) asks for a new
    // commit that is also pushed.
    return inProcess([&] { return git_->commits().commit(repoId, GitCommitRequest{message, amend, push}); });
}

GitLastMessage LocalGitActionClient::lastMessage(const std::string& repoId) {
    // The service answers the message itself; the braces put it into the GitLastMessage the
    // interface returns.
    return inProcess([&] { return GitLastMessage{git_->commits().lastMessage(repoId)}; });
}

GitConflict LocalGitActionClient::conflict(const std::string& repoId, const std::string& path) {
    return inProcess([&] { return git_->commits().conflict(repoId, path); });
}

GitActionResult LocalGitActionClient::resolveConflict(const std::string& repoId, const std::string& path,
                                                      std::optional<GitConflictSide> take) {
    // With no side given, take goes on empty and the service decides what resolving the path then
    // means.
    return inProcess([&] { return git_->commits().resolve(repoId, GitResolveRequest{path, take}); });
}

GitActionResult LocalGitActionClient::operation(const std::string& repoId, GitOperationAction action,
                                                const std::optional<std::string>& message) {
    // The message is optional and goes through as it is, so callers can leave it out for actions
    // that need none.
    return inProcess([&] { return git_->picks().operation(repoId, action, message); });
}

GitActionResult LocalGitActionClient::applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) {
    // The kind of pick comes before the hash, so one service call covers each GitPick value.
    return inProcess([&] { return git_->picks().pick(repoId, pick, hash); });
}

void LocalGitActionClient::removeWorktree(const std::string& repoId, bool force) {
    inProcess([&] {
        // Has to come first. If the removal throws, for instance when it is refused without force,
        // the two calls below are skipped and a checkout that still exists keeps its index and
        // file state.
        git_->branches().removeWorktree(repoId, force);
        // The checkout is gone: nothing kept for it may answer again.
        symbols_->unloadIndex(repoId);
        // Uses the repository id as the file service's key, the same id that named the index
        // above.
        files_->forget(repoId);
    });
}

GitActionResult LocalGitActionClient::deleteBranch(const std::string& repoId, const std::string& branch, bool force) {
    // force travels inside the request, next to the branch, and is not weighed here.
    return inProcess([&] { return git_->branches().deleteBranch(repoId, GitDeleteBranchRequest{branch, force}); });
}

}  // namespace tolvan
