/*
 * Lists the actions that change or inspect a box's Git checkouts in one macro table, where a row
 * gives the result type, name, request body type, HTTP method, path, query names, parameters and
 * arguments. The table is expanded twice. The first expansion, in namespace wire, makes the names
 * that the route declarations then use as `Serves<wire::...>`; the second comes after those
 * declarations, so this order must stay. Adding an action means adding both a row and a route of
 * the same name. The types are only declared here, which keeps their definitions out of files that
 * need just the table.
 */
#pragma once
// The Git actions on the box's checkouts on the wire (see WireOp.h). Most
// actions take their parameters as one request record, built by the remote
// client's own call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct GitWorktree;
struct GitActionResult;
// An enum class declared without a base has int as its underlying type, which lets the rows take
// it by value here. The full definition must keep int, or the two declarations conflict. The same
// holds for the other enums below.
enum class GitPullMode;
enum class GitDirtySwitch;
struct GitNewBranchRequest;
struct GitNewWorktreeRequest;
// Used only as the element of a `std::vector` result, so whoever handles that list needs the full
// type first.
struct GitStash;
struct GitRemoteInfo;
// Its wire name becomes the last path segment of stashAction, so changing that name changes the
// URL.
enum class GitStashAction;
struct GitIgnoredFiles;
struct GitCopyIgnoredResult;
struct GitStageRequest;
struct GitLastMessage;
struct GitConflict;
enum class GitConflictSide;
enum class GitOperationAction;
// Its wire name is a path segment too, directly after the repository id.
enum class GitPick;
// From here on come the request records that callers do not pass themselves: their rows take loose
// parameters instead. GitNewBranchRequest, GitNewWorktreeRequest and GitStageRequest above are
// handed over whole by the caller.
struct GitFetchRequest;
// The body of the pull action, carrying its mode; it has nothing to do with pull requests on a
// code host.
struct GitPullRequest;
struct GitUpdateBranchRequest;
struct GitPushRequest;
struct GitSwitchRequest;
struct GitStashRequest;
struct GitNewStashRequest;
struct GitCopyIgnoredRequest;
struct GitCommitRequest;
struct GitResolveRequest;
struct GitOperationRequest;
struct GitPickRequest;
struct GitRemoveWorktreeRequest;
struct GitDeleteBranchRequest;

// clang-format off
#define TOLVAN_GITACTION_WIRE(OP, C)                                                                                 \
    OP(C, own, GitActionResult, fetch, GitFetchRequest, "POST", "/repos/:id/fetch", (),                              \
       (const std::string& repoId, std::optional<bool> background), (repoId, background))                             \
    OP(C, own, GitActionResult, pull, GitPullRequest, "POST", "/repos/:id/pull", (),                                 \
       (const std::string& repoId, GitPullMode mode), (repoId, mode))                                                 \
    /* Fails with "unsupported" on a box that cannot update a branch it is not on. */                                 \
    OP(C, own, GitActionResult, updateBranch, GitUpdateBranchRequest, "POST", "/repos/:id/update-branch", (),        \
       (const std::string& repoId, const std::string& branch), (repoId, branch))                                      \
    OP(C, own, GitActionResult, push, GitPushRequest, "POST", "/repos/:id/push", (),                                 \
       (const std::string& repoId, bool force), (repoId, force))                                                      \
    OP(C, own, GitActionResult, switchBranch, GitSwitchRequest, "POST", "/repos/:id/switch", (),                     \
       (const std::string& repoId, const std::string& branch, GitDirtySwitch dirty,                                   \
        std::optional<bool> leaveCommits, std::optional<bool> detach),                                                \
       (repoId, branch, dirty, leaveCommits, detach))                                                                 \
    OP(C, plain, GitActionResult, createBranch, GitNewBranchRequest, "POST", "/repos/:id/branches", (),              \
       (const std::string& repoId, const GitNewBranchRequest& request), (repoId, request))                            \
    OP(C, plain, GitWorktree, addWorktree, GitNewWorktreeRequest, "POST", "/repos/:id/worktrees", (),                \
       (const std::string& repoId, const GitNewWorktreeRequest& request), (repoId, request))                          \
    OP(C, plain, std::vector<GitStash>, stashes, void, "GET", "/repos/:id/stashes", (),                              \
       (const std::string& repoId), (repoId))                                                                         \
    /* Sends the empty record "{}"; the box answers it as the stash action "pop". */                                 \
    OP(C, own, GitActionResult, popStash, void, "POST", "/repos/:id/stashes/:index/pop", (),                         \
       (const std::string& repoId, std::int64_t index), (repoId, index))                                              \
    OP(C, plain, GitRemoteInfo, remotes, void, "GET", "/repos/:id/remotes", (), (const std::string& repoId),         \
       (repoId))                                                                                                      \
    /* The action goes as the last segment, by its wire name. */                                                      \
    OP(C, own, GitActionResult, stashAction, GitStashRequest, "POST", "/repos/:id/stashes/:index/:action", (),       \
       (const std::string& repoId, std::int64_t index, GitStashAction action,                                         \
        const std::optional<std::string>& stashHash),                                                                 \
       (repoId, index, action, stashHash))                                                                            \
    OP(C, own, GitActionResult, createStash, GitNewStashRequest, "POST", "/repos/:id/stashes", (),                   \
       (const std::string& repoId, const std::optional<std::string>& message, bool includeUntracked),                 \
       (repoId, message, includeUntracked))                                                                           \
    OP(C, plain, GitIgnoredFiles, ignoredFiles, void, "GET", "/repos/:id/ignored", (),                               \
       (const std::string& repoId), (repoId))                                                                         \
    OP(C, own, GitCopyIgnoredResult, copyIgnored, GitCopyIgnoredRequest, "POST", "/repos/:id/copy-ignored", (),      \
       (const std::string& repoId, const std::vector<std::string>& paths), (repoId, paths))                           \
    OP(C, plain, GitActionResult, stage, GitStageRequest, "POST", "/repos/:id/stage", (),                            \
       (const std::string& repoId, const GitStageRequest& request), (repoId, request))                                \
    OP(C, own, GitActionResult, commit, GitCommitRequest, "POST", "/repos/:id/commit", (),                           \
       (const std::string& repoId, const std::string& message, bool amend, bool push),                                \
       (repoId, message, amend, push))                                                                                \
    OP(C, plain, GitLastMessage, lastMessage, void, "GET", "/repos/:id/last-message", (),                            \
       (const std::string& repoId), (repoId))                                                                         \
    OP(C, plain, GitConflict, conflict, void, "GET", "/repos/:id/conflict", ("path"),                                \
       (const std::string& repoId, const std::string& path), (repoId, path))                                          \
    OP(C, own, GitActionResult, resolveConflict, GitResolveRequest, "POST", "/repos/:id/resolve", (),                \
       (const std::string& repoId, const std::string& path, std::optional<GitConflictSide> take),                     \
       (repoId, path, take))                                                                                          \
    /* `message`: for continuing a merge, the commit message to use instead of git's merge message; other           \
       operations ignore it. */                                                                                       \
    OP(C, hand, GitActionResult, operation, GitOperationRequest, "POST", "/repos/:id/operation", (),                 \
       (const std::string& repoId, GitOperationAction action,                                                         \
        const std::optional<std::string>& message = std::nullopt),                                                    \
       (repoId, action, message))                                                                                     \
    /* Reverts or cherry-picks one commit; the pick's command word is the last segment. */                           \
    OP(C, own, GitActionResult, applyCommit, GitPickRequest, "POST", "/repos/:id/:pick", (),                         \
       (const std::string& repoId, GitPick pick, const std::string& hash), (repoId, pick, hash))                      \
    /* `repoId` names the worktree's own checkout. */                                                                 \
    OP(C, own, void, removeWorktree, GitRemoveWorktreeRequest, "POST", "/repos/:id/remove", (),                      \
       (const std::string& repoId, bool force), (repoId, force))                                                      \
    OP(C, own, GitActionResult, deleteBranch, GitDeleteBranchRequest, "POST", "/repos/:id/branches/delete", (),      \
       (const std::string& repoId, const std::string& branch, bool force), (repoId, branch, force))
// clang-format on

namespace wire {
// `_` only fills the table's `C` parameter, which is handed on to each row. The names land in
// tolvan::wire, which the other wire tables share, so a new row needs a name that none of them
// uses.
TOLVAN_GITACTION_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/GitActionRoutes.cpp (see Serves).
namespace routes {
// The routes take it by const reference, so the bare declaration is enough until their bodies use
// it.
struct GitActions;
// `background` is an optional bool, so "not given" stays distinct from false in the call.
void fetch(const GitActions&, Serves<wire::fetch>);
void pull(const GitActions&, Serves<wire::pull>);
void updateBranch(const GitActions&, Serves<wire::updateBranch>);
void push(const GitActions&, Serves<wire::push>);
// `leaveCommits` and `detach` are optional and can be left open, while `dirty` must always be
// chosen.
void switchBranch(const GitActions&, Serves<wire::switchBranch>);
void createBranch(const GitActions&, Serves<wire::createBranch>);
void addWorktree(const GitActions&, Serves<wire::addWorktree>);
// Shares its path with createStash; GET lists and POST creates, so the method alone tells them
// apart.
void stashes(const GitActions&, Serves<wire::stashes>);
// The path for index 0 ends in "/stashes/0/pop", which also fits the stashAction pattern with
// "pop" as its action. Unlike that row, this one has no stash hash to send.
void popStash(const GitActions&, Serves<wire::popStash>);
void remotes(const GitActions&, Serves<wire::remotes>);
// Git renumbers stashes when one is pushed or dropped, so an index may come to mean another stash.
// The optional hash is the one parameter that the path does not carry.
void stashAction(const GitActions&, Serves<wire::stashAction>);
void createStash(const GitActions&, Serves<wire::createStash>);
void ignoredFiles(const GitActions&, Serves<wire::ignoredFiles>);
void copyIgnored(const GitActions&, Serves<wire::copyIgnored>);
void stage(const GitActions&, Serves<wire::stage>);
void commit(const GitActions&, Serves<wire::commit>);
void lastMessage(const GitActions&, Serves<wire::lastMessage>);
// The only row here with a query: the file path may contain "/", so it goes as "path" and not as a
// segment.
void conflict(const GitActions&, Serves<wire::conflict>);
// `take` may be none, in which case the call names no side.
void resolveConflict(const GitActions&, Serves<wire::resolveConflict>);
// The only `hand` row in this table, and the only one with a default argument: leaving out
// `message` passes none.
void operation(const GitActions&, Serves<wire::operation>);
// The pattern "/repos/:id/:pick" also fits literal paths such as "/repos/:id/fetch" and
// "/repos/:id/commit", so a pick's command word must differ from the last segment of those POST
// rows.
void applyCommit(const GitActions&, Serves<wire::applyCommit>);
// The only row here with a void result, so a caller learns of success or failure but gets no
// GitActionResult.
void removeWorktree(const GitActions&, Serves<wire::removeWorktree>);
// A POST with the branch in the body, not a DELETE on a branch path; a name such as "feature/x"
// therefore never has to fit into one segment.
void deleteBranch(const GitActions&, Serves<wire::deleteBranch>);
}  // namespace routes
// Repeats the table outside namespace routes, once the route declarations above are in place.
TOLVAN_GITACTION_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
