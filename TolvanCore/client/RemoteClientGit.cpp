// RemoteClient's calls on registered repositories and Git.

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/ErrorCodes.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitCommitDetail.h"
#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/git/GitConflict.h"
#include "TolvanCore/git/GitConflictSide.h"
#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/gitactions/GitFetchRequest.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanCore/git/GitIgnoredFiles.h"
#include "TolvanCore/git/GitLastMessage.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitLogResponse.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitOperationRequest.h"
#include "TolvanCore/git/GitPick.h"
#include "TolvanCore/gitactions/GitPickRequest.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitPullRequest.h"
#include "TolvanCore/gitactions/GitPushRequest.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/gitactions/GitRemoveWorktreeRequest.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitResolveRequest.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitactions/GitStashRequest.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanCore/gitactions/GitTrustRequest.h"
#include "TolvanCore/gitactions/GitUpdateBranchRequest.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/db/ImportedConnection.h"

namespace tolvan {
namespace {

// "v1/repos/<id>" and the suffix.
std::string repoPath(const std::string& repoId, std::string_view suffix = {}) {
    // For example, id "7" with "/status" gives "v1/repos/7/status". The id alone goes through
    // pathSegment(); the suffix is appended as it is, so a caller that puts free text into it must
    // treat that text itself, as commitDetail() does with the hash.
    return "v1/repos/" + RemoteClient::pathSegment(repoId) + std::string(suffix);
}

// The result holds a value for false too, so the item is sent as "0" and not dropped from the
// query as a nullopt would be.
std::optional<std::string> flag(bool value) { return std::string(value ? "1" : "0"); }

// Two ids "a" and "b" give "a,b", a single id stands alone with no comma, and an empty list gives
// an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        // The comma goes before an item once there is text to separate, so none is left at the
        // end.
        if (!out.empty()) out += ',';
        out += item;
    }
    return out;
}

}  // namespace

std::vector<GitRepo> RemoteClient::repos() { return request<std::vector<GitRepo>>("GET", "v1/repos"); }

// The id names the repository in the path, while the whole object travels as the body. The caller
// gets back what the box answered, which need not equal what was sent.
GitRepo RemoteClient::saveRepo(const GitRepo& repo) { return request<GitRepo>("PUT", repoPath(repo.id), repo); }

// Nothing is returned; a refusal by the box comes as an APIError thrown from send().
void RemoteClient::deleteRepo(const std::string& repoId) { sendNothing("DELETE", repoPath(repoId)); }

std::vector<GitWorktree> RemoteClient::worktrees(const std::string& repoId) {
    return request<std::vector<GitWorktree>>("GET", repoPath(repoId, "/worktrees"));
}

GitEnvironment RemoteClient::gitEnvironment() { return request<GitEnvironment>("GET", "v1/git"); }

// Asks the same route as gitEnvironment() and differs from it just by the "check" item.
GitEnvironment RemoteClient::checkGit() { return request<GitEnvironment>("GET", "v1/git" + queryString({{"check", "1"}})); }

GitLocalDrivers RemoteClient::drivers(const std::string& repoId) {
    return request<GitLocalDrivers>("GET", repoPath(repoId, "/drivers"));
}

// The fingerprint is passed on as given, with no check on this side that one accompanies trust set
// to true.
GitRepo RemoteClient::setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) {
    return request<GitRepo>("PUT", repoPath(repoId, "/trust"), GitTrustRequest{trust, fingerprint});
}

// The optional is handed over unresolved, so "not said" stays distinct from false up to the
// encoding of the request.
GitActionResult RemoteClient::fetch(const std::string& repoId, std::optional<bool> background) {
    return request<GitActionResult>("POST", repoPath(repoId, "/fetch"), GitFetchRequest{background});
}

GitActionResult RemoteClient::pull(const std::string& repoId, GitPullMode mode) {
    return request<GitActionResult>("POST", repoPath(repoId, "/pull"), GitPullRequest{mode});
}

// Keeps its own try block, because orUnsupported() lives in the unnamed namespace of another
// source file and cannot be called from here.
GitActionResult RemoteClient::updateBranch(const std::string& repoId, const std::string& branch) {
    try {
        // The branch name travels in the body, so a name with slashes, such as "feature/x", does
        // not have to fit into the path.
        return request<GitActionResult>("POST", repoPath(repoId, "/update-branch"), GitUpdateBranchRequest{branch});
    } catch (const APIError& error) {
        // A bare 404 is how a box without this route answers; a 404 with the
        // box's own error body is a real refusal and stands.
        if (error.code == httpNotFoundCode)
            throw APIError(std::string(unsupportedCode),
                           "this box cannot update a branch without switching to it yet, update tolvanbox on it");
        // Other refusals go on unchanged, with the code and text the box gave them.
        throw;
    }
}

GitActionResult RemoteClient::push(const std::string& repoId, bool force) {
    return request<GitActionResult>("POST", repoPath(repoId, "/push"), GitPushRequest{force});
}

// How to treat uncommitted changes must be chosen by the caller. The two optionals may stay empty
// and are then passed on empty, not turned into false here.
GitActionResult RemoteClient::switchBranch(const std::string& repoId, const std::string& branch, GitDirtySwitch dirty,
                                           std::optional<bool> leaveCommits, std::optional<bool> detach) {
    return request<GitActionResult>("POST", repoPath(repoId, "/switch"),
                                    GitSwitchRequest{branch, dirty, leaveCommits, detach});
}

// Here and in the calls below whose parameter is named request, this-> is what reaches the member
// template; the bare name would mean the parameter.
GitActionResult RemoteClient::createBranch(const std::string& repoId, const GitNewBranchRequest& request) {
    return this->request<GitActionResult>("POST", repoPath(repoId, "/branches"), request);
}

// Posts to the route that worktrees() reads with GET, but gets back the single new worktree, not
// the list.
GitWorktree RemoteClient::addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) {
    return this->request<GitWorktree>("POST", repoPath(repoId, "/worktrees"), request);
}

std::vector<GitStash> RemoteClient::stashes(const std::string& repoId) {
    return request<std::vector<GitStash>>("GET", repoPath(repoId, "/stashes"));
}

// Index 2 posts to ".../stashes/2/pop". Empty{} makes the body an empty JSON object, and no hash
// goes with it, so the index alone says which stash is meant. In Git an index moves on when a
// newer stash is pushed or an earlier one is dropped.
GitActionResult RemoteClient::popStash(const std::string& repoId, std::int64_t index) {
    return request<GitActionResult>("POST", repoPath(repoId, "/stashes/" + std::to_string(index) + "/pop"), Empty{});
}

GitRemoteInfo RemoteClient::remotes(const std::string& repoId) {
    return request<GitRemoteInfo>("GET", repoPath(repoId, "/remotes"));
}

// One request covers several repositories. Leaving out after and passing 0 are different
// questions: the first drops the item, the second sends "after=0".
GitChanges RemoteClient::gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                                    std::chrono::milliseconds wait) {
    // With after 5, the ids "a" and "b" and a wait of two seconds, the items are after 5, repos
    // "a,b" and wait 2000. The wait is a bare count of milliseconds, so the box has to read it in
    // that unit.
    const QueryItems query{{"after", after ? std::optional(std::to_string(*after)) : std::nullopt},
                           {"repos", joined(repoIds)},
                           {"wait", std::to_string(wait.count())}};
    return request<GitChanges>("GET", "v1/git/changes" + queryString(query));
}

// The action's wire name becomes the last part of the path, so a new action needs a matching route
// on the box. The optional hash in the body can name the stash the caller saw, which the index by
// itself cannot do once the list has changed.
GitActionResult RemoteClient::stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                          const std::optional<std::string>& stashHash) {
    return request<GitActionResult>(
        "POST", repoPath(repoId, "/stashes/" + std::to_string(index) + "/" + std::string(wireName(action))),
        GitStashRequest{stashHash});
}

// Shares the path "/stashes" with stashes(); the method tells making a stash from listing them. A
// missing message is passed on as missing, not as an empty text.
GitActionResult RemoteClient::createStash(const std::string& repoId, const std::optional<std::string>& message,
                                          bool includeUntracked) {
    return request<GitActionResult>("POST", repoPath(repoId, "/stashes"), GitNewStashRequest{message, includeUntracked});
}

GitIgnoredFiles RemoteClient::ignoredFiles(const std::string& repoId) {
    return request<GitIgnoredFiles>("GET", repoPath(repoId, "/ignored"));
}

// The paths travel in a JSON list, so they need no separator and may contain commas, unlike the
// ids joined for gitChanges().
GitCopyIgnoredResult RemoteClient::copyIgnored(const std::string& repoId, const std::vector<std::string>& paths) {
    return request<GitCopyIgnoredResult>("POST", repoPath(repoId, "/copy-ignored"), GitCopyIgnoredRequest{paths});
}

ImportedConnection RemoteClient::envConnection(const std::string& repoId) {
    return request<ImportedConnection>("GET", repoPath(repoId, "/env-connection"));
}

GitActionResult RemoteClient::stage(const std::string& repoId, const GitStageRequest& request) {
    return this->request<GitActionResult>("POST", repoPath(repoId, "/stage"), request);
}

// With push set, commit and push are asked for in one request, so the caller gets one result, or
// one error, for both steps.
GitActionResult RemoteClient::commit(const std::string& repoId, const std::string& message, bool amend, bool push) {
    return request<GitActionResult>("POST", repoPath(repoId, "/commit"), GitCommitRequest{message, amend, push});
}

GitLastMessage RemoteClient::lastMessage(const std::string& repoId) {
    return request<GitLastMessage>("GET", repoPath(repoId, "/last-message"));
}

GitConflict RemoteClient::conflict(const std::string& repoId, const std::string& path) {
    return request<GitConflict>("GET", repoPath(repoId, "/conflict") + queryString({{"path", path}}));
}

// An empty take is passed on as empty, so the box can tell "no side chosen" from either side.
GitActionResult RemoteClient::resolveConflict(const std::string& repoId, const std::string& path,
                                              std::optional<GitConflictSide> take) {
    return request<GitActionResult>("POST", repoPath(repoId, "/resolve"), GitResolveRequest{path, take});
}

// One route serves all the actions; the action is in the body here, while stashAction() puts it in
// the path.
GitActionResult RemoteClient::operation(const std::string& repoId, GitOperationAction action,
                                        const std::optional<std::string>& message) {
    return request<GitActionResult>("POST", repoPath(repoId, "/operation"), GitOperationRequest{action, message});
}

// The kind of pick selects the route and the hash goes in the body. commandWord() supplies the
// last part of the path, so its words must match the box's route names.
GitActionResult RemoteClient::applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) {
    return request<GitActionResult>("POST", repoPath(repoId, "/" + std::string(commandWord(pick))),
                                    GitPickRequest{hash});
}

// The repoId is all that says which worktree goes; no path is sent. sendNothing() takes a finished
// body, so the request is encoded here, where request() would do it itself.
void RemoteClient::removeWorktree(const std::string& repoId, bool force) {
    sendNothing("POST", repoPath(repoId, "/remove"), encodeJson(GitRemoveWorktreeRequest{force}));
}

// A POST with a body and not a DELETE on a path, so the branch name and force travel together as
// JSON.
GitActionResult RemoteClient::deleteBranch(const std::string& repoId, const std::string& branch, bool force) {
    return request<GitActionResult>("POST", repoPath(repoId, "/branches/delete"), GitDeleteBranchRequest{branch, force});
}

std::vector<GitRef> RemoteClient::refs(const std::string& repoId) {
    return request<std::vector<GitRef>>("GET", repoPath(repoId, "/refs"));
}

// The filters are independent: each one that is nullopt drops out of the query, and those given
// are sent together.
GitLogResponse RemoteClient::log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                                 const std::optional<std::string>& path, const std::optional<std::string>& search,
                                 const std::optional<std::string>& author, std::int64_t skip) {
    // Zero and negative values are left out, so the first page is asked for with no "skip" at all.
    // A skip of 50 is sent as "50".
    const std::optional<std::string> skipped = skip > 0 ? std::optional(std::to_string(skip)) : std::nullopt;
    // With limit 50, search "fix" and nothing else set, the items sent are limit 50 and q "fix".
    const QueryItems query{{"author", author}, {"limit", std::to_string(limit)}, {"path", path},
                           {"q", search},      {"ref", ref},                     {"skip", skipped}};
    return request<GitLogResponse>("GET", repoPath(repoId, "/log") + queryString(query));
}

GitStatus RemoteClient::status(const std::string& repoId) {
    return request<GitStatus>("GET", repoPath(repoId, "/status"));
}

// The hash is part of the path here, so it goes through pathSegment() like an id.
GitCommitDetail RemoteClient::commitDetail(const std::string& repoId, const std::string& hash) {
    return request<GitCommitDetail>("GET", repoPath(repoId, "/commits/" + pathSegment(hash)));
}

GitBlame RemoteClient::blame(const std::string& repoId, const std::string& ref, const std::string& path) {
    return request<GitBlame>("GET", repoPath(repoId, "/blame") + queryString({{"path", path}, {"ref", ref}}));
}

// Either end may be left open and is then missing from the query, while "mergeBase" is sent each
// time as "1" or "0".
GitDiffSummary RemoteClient::diff(const std::string& repoId, const std::optional<std::string>& from,
                                  const std::optional<std::string>& to, bool mergeBase) {
    const QueryItems query{{"from", from}, {"mergeBase", flag(mergeBase)}, {"to", to}};
    return request<GitDiffSummary>("GET", repoPath(repoId, "/diff") + queryString(query));
}

// Asks the route of diff() with one more item, "only", which names the wanted part. The result has
// the same type, so a caller must remember which part it asked for.
GitDiffSummary RemoteClient::diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                                       const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) {
    const QueryItems query{
        {"from", from}, {"mergeBase", flag(mergeBase)}, {"only", std::string(wireName(part))}, {"to", to}};
    return request<GitDiffSummary>("GET", repoPath(repoId, "/diff") + queryString(query));
}

// Compares a single file. oldPath is sent when the caller has one; without it the query carries
// just "path".
GitFileDiff RemoteClient::fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                                   const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                                   const std::optional<std::string>& oldPath) {
    const QueryItems query{
        {"from", from}, {"mergeBase", flag(mergeBase)}, {"oldPath", oldPath}, {"path", path}, {"to", to}};
    return request<GitFileDiff>("GET", repoPath(repoId, "/diff/file") + queryString(query));
}

// Both values go in the query, so a ref such as "origin/main" adds no levels to the path.
GitFileContent RemoteClient::fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) {
    return request<GitFileContent>("GET", repoPath(repoId, "/file") + queryString({{"path", path}, {"ref", ref}}));
}

}  // namespace tolvan
