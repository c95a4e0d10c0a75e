#pragma once
// The box's one entry point for Git: every Git read and action is a member of
// this object. It resolves a request's repository or checkout id to a folder
// and a GitRunner, answers statuses and worktree lists through their caches,
// checks refs and paths before they reach a command line, and wires the
// change watch to those caches. Reads live in GitService*.cpp files named
// after what they read; the actions in their own GitServiceActions*.cpp.
//
// Thread-safe and not serialised: requests call members concurrently. The
// store, the caches and the change watch guard themselves; no lock of this
// object is held while git runs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitCommitDetail.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitLogResponse.h"
#include "TolvanCore/git/GitOperation.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/gitactions/GitTrustRequest.h"
#include "TolvanDaemon/box/LogSink.h"
#include "TolvanDaemon/git/GitChangeWatch.h"
#include "TolvanDaemon/git/GitRunner.h"
#include "TolvanDaemon/git/RepoStore.h"
#include "TolvanDaemon/git/WorktreeCache.h"

namespace tolvan {

class Clock;
struct GitActionResult;
struct GitConflict;
struct GitCopyIgnoredRequest;
struct GitCopyIgnoredResult;
struct GitCommitRequest;
struct GitDeleteBranchRequest;
struct GitHunkRange;
struct GitIgnoredFiles;
struct GitNewBranchRequest;
struct GitNewStashRequest;
struct GitNewWorktreeRequest;
struct GitRemoteInfo;
struct GitResolveRequest;
struct GitStageRequest;
struct GitStash;
struct GitSwitchRequest;
enum class GitOperationAction;
enum class GitPick;
enum class GitPullMode;
enum class GitStageCommand;
enum class GitStashAction;

// The upstream a local branch follows.
struct BranchUpstream {
    std::string remote;  // the remote's name ("origin")
    std::string ref;     // the branch's full ref there ("refs/heads/main")
    std::string shortName;  // as git shortens it ("origin/main")
    bool operator==(const BranchUpstream&) const = default;
};

class GitService {
public:
    // Loads the registered repositories from `dataDir`; throws the store's
    // error (an unreadable repos.json), which fails the box's start.
    explicit GitService(const std::filesystem::path& dataDir, const Clock& clock,
                        const LogSink& log = standardErrorSink());
    explicit GitService(const std::filesystem::path& dataDir);
    ~GitService();
    GitService(const GitService&) = delete;
    GitService& operator=(const GitService&) = delete;

    // ---- Resolution ----

    // The checkout a checkout id names: a registered repo id is its main
    // checkout (no git runs); "<repo>--<name>" is looked up in that
    // repository's worktree list, read afresh once when the cached list
    // misses it. notFound "no repo <id>" / "no worktree <id>", or the list's
    // error.
    GitWorktree checkout(const std::string& id);

    // A read runner in the checkout's folder, trusting the repository's own
    // drivers only when its owner trusted them.
    GitRunner runner(const std::string& id);
    // The same runner in write mode, for the actions.
    GitRunner writeRunner(const std::string& id);

    // The absolute git common directory of a registered repository; none for
    // anything else or when git cannot tell. Never throws.
    std::optional<std::string> commonDir(const std::string& repo);

    // The change long poll (see GitChangeWatch::changes).
    GitChanges changes(const std::vector<std::string>& repos, std::optional<std::int64_t> since,
                       std::int64_t waitMillis, std::stop_token stop = {});
    GitChangeWatch& changeWatch() { return changeWatch_; }

    RepoStore& store() { return store_; }

    // ---- Status, worktree list, untracked files ----

    // The checkout's status through the process-wide cache.
    GitStatus status(const std::string& checkout);
    // The same status as the cache holds it, not copied: for a reader that
    // only encodes it (a large checkout's status holds a hundred thousand entries).
    std::shared_ptr<const GitStatus> sharedStatus(const std::string& checkout);
    // Always runs git. tooLarge when git's answer passed the output cap, so
    // a partial list of changes is never taken for the whole.
    GitStatus freshStatus(const GitRunner& runner);
    // A status read from git's porcelain v2 text, with the operation under
    // way and whether the checkout's own drivers were off.
    GitStatus statusOfPorcelain(const GitRunner& runner, std::string_view porcelain);
    // A status read from git's output, with what the checkout's own state
    // adds: an operation in progress, and its local drivers switched off.
    GitStatus withCheckoutState(const GitRunner& runner, GitStatus status);
    std::optional<GitOperation> operationInProgress(const GitRunner& runner);

    // The repository's worktrees, the registered checkout first and main.
    // notFound "no repo <id>", gitMissing, or the git run's error.
    std::vector<GitWorktree> worktrees(const std::string& repo);
    // Makes the registered folder the first, main entry whatever git lists
    // first; git's own main worktree, when it still exists, stays under a
    // "<repo>--<slug>" id.
    static std::vector<GitWorktree> arrangeMainWorktree(std::vector<GitWorktree> list, const GitRepo& repo);
    static bool hasGitEntry(const std::string& path);

    // Untracked files (never nested repositories) relative to the checkout,
    // below `path` when given, in git's order.
    std::vector<std::string> untrackedFiles(const GitRunner& runner, const std::optional<std::string>& path);

    // ---- Checks every client value passes before a command line ----

    // invalid "invalid ref: <ref>": empty, starting with "-", holding "..",
    // white space or an ASCII control character.
    static void validateRef(std::string_view ref);
    // invalid "invalid path: <path>": empty, absolute, with a ".." component,
    // a NUL or a line feed.
    static void validatePath(std::string_view path);

    // ---- Helpers the actions share ----

    // notFound "no branch <branch>" when refs/heads/<branch> does not exist;
    // none when it has no upstream.
    std::optional<BranchUpstream> upstream(const GitRunner& runner, const std::string& branch);
    // "--track" only when `from` is <remote>/<name> for a remote git lists,
    // so git's own automatic upstream never decides.
    std::string trackingFlag(const GitRunner& runner, const std::string& name, const std::optional<std::string>& from);

    // The absolute path with every link resolved; when the path does not
    // exist, its longest existing head resolved and the rest normalised.
    static std::string realPath(const std::string& path);

    // ---- Reads ----

    // Every registered repository by name, in a file browser's order.
    std::vector<GitRepo> repos() const;
    // The registered repository of that id; none when there is none.
    std::optional<GitRepo> findRepo(const std::string& id) const;
    // Registers a folder anywhere inside a working tree as its top level, or
    // the main working tree when given a linked worktree of a repository not
    // registered yet. The trust of the entry already under the id is kept
    // only while the folder stays the same. invalid for an id that is not a
    // slug, a path that is no folder, a folder outside git, or a linked
    // worktree of a repository registered under another id; the store's
    // write error. Answers what was stored.
    GitRepo saveRepo(const GitRepo& request);
    // notFound "no repo <id>", or the store's write error.
    void removeRepo(const std::string& repo);

    // Branches, remote branches and tags, most recently committed first;
    // remote "HEAD" aliases are left out.
    std::vector<GitRef> refs(const std::string& checkout);
    // One record of the ref list's format; none for a record of another
    // shape or a remote's HEAD alias.
    static std::optional<GitRef> parseRef(std::string_view record);
    // The upstream of a local branch when it is not the remote branch of the
    // same name.
    static std::optional<std::string> otherUpstream(std::string_view branch, std::string_view remoteRef,
                                                    std::string_view upstream);
    // "WORKTREE" and "INDEX" read the history of HEAD; the limit is kept to
    // 1...5000; message and author match as plain text, any case; `skip`
    // (negative counts as 0) leaves out that many of the newest commits.
    GitLogResponse log(const std::string& checkout, const std::string& ref, std::int64_t limit,
                       const std::optional<std::string>& path, const std::optional<std::string>& query,
                       const std::optional<std::string>& author, std::int64_t skip = 0);
    GitCommitDetail commitDetail(const std::string& checkout, const std::string& hash);

    // At a commit, or of the file on disk for "WORKTREE"; never of the index.
    GitBlame blame(const std::string& checkout, const std::string& ref, const std::string& path);

    // The changed files (untracked ones too when the head is the working
    // tree) and the commits between two sides.
    GitDiffSummary diff(const std::string& checkout, const std::string& from, const std::string& to, bool mergeBase,
                        std::optional<GitDiffPart> only);
    struct Range {
        std::string base;
        std::string head;
        bool operator==(const Range&) const = default;
    };
    Range resolveRange(const GitRunner& runner, const std::string& from, const std::string& to, bool mergeBase,
                       const std::optional<std::string>& knownHead);
    static std::vector<std::string> rangeArgs(const Range& range);
    std::string verifyCommit(const GitRunner& runner, const std::string& revision);
    std::string rawChanges(const GitRunner& runner, bool skip, const std::vector<std::string>& args);
    std::vector<GitCommit> rangeCommits(const GitRunner& runner, const Range& range,
                                        const std::optional<std::string>& knownHead, bool skip);

    // The filters and diff drivers the repository's own configuration sets,
    // and whether its owner trusts exactly that set.
    GitLocalDrivers localDrivers(const std::string& checkout);
    // Trusts the set the caller was shown (conflict when it changed since),
    // or withdraws the trust. Answers the updated repository.
    GitRepo trustDrivers(const std::string& checkout, const GitTrustRequest& request);

    // The unified diff of one file between two sides; a file git does not
    // track yet is diffed against /dev/null.
    GitFileDiff fileDiff(const std::string& checkout, const std::string& from, const std::string& to,
                         const std::string& path, const std::optional<std::string>& oldPath, bool mergeBase);
    // A file's content on one side, at most 2 MiB of it.
    GitFileContent file(const std::string& checkout, const std::string& ref, const std::string& path);
    std::optional<std::int64_t> newLineCount(const GitRunner& runner, const std::string& head, const std::string& path);
    // A file of the working tree, read without following it out of the
    // checkout and without waiting on anything that is not a regular file.
    static GitFileContent readWorktreeFile(const std::string& checkout, const std::string& ref,
                                           const std::string& path);

    // ---- Git actions (GitServiceActions*.cpp) ----
    //
    // Every write answers what it did and the checkout's status read after it.
    // A write whose git run succeeded but whose status read then failed still
    // answers success, with git's message and an empty status: the write
    // happened, and the client reloads the status itself.

    // Fetch, pull and branch update (GitServiceActionsRemote.cpp).
    GitActionResult fetch(const std::string& checkout, std::optional<bool> background);
    GitActionResult pull(const std::string& checkout, GitPullMode mode);
    GitActionResult updateBranch(const std::string& checkout, const std::string& branch);
    GitActionResult push(const std::string& checkout, bool force);
    // Fetches each remote on its own, in background mode, with only the
    // refspecs that land under refs/remotes/; one unreachable remote does not
    // spoil the others. Fails only when every remote failed (the first error).
    GitRunner::Output quietFetch(const GitRunner& runner);
    // git's last lines (or `fallback` when it printed none) and the status.
    GitActionResult actionResult(const GitRunner::Output& output, const std::string& fallback,
                                 const std::string& checkout);

    // Branches and worktrees (GitServiceActionsBranches.cpp).
    GitActionResult switchBranch(const std::string& checkout, const GitSwitchRequest& request);
    GitActionResult newBranch(const std::string& checkout, const GitNewBranchRequest& request);
    GitWorktree newWorktree(const std::string& checkout, const GitNewWorktreeRequest& request);
    void removeWorktree(const std::string& checkout, bool force);
    GitActionResult deleteBranch(const std::string& checkout, const GitDeleteBranchRequest& request);

    // Stashes (GitServiceActionsStash.cpp). Actions and new stashes run one
    // at a time per repository, across its worktrees.
    std::vector<GitStash> stashes(const std::string& checkout);
    GitActionResult stashAction(const std::string& checkout, std::int64_t index, GitStashAction action,
                                const std::optional<std::string>& hash);
    GitActionResult newStash(const std::string& checkout, const GitNewStashRequest& request);
    // The full hash "stash@{n}" names now; conflict "the stashes changed..."
    // when it names none.
    std::string stashHash(const GitRunner& runner, const std::string& ref);
    // Drops `ref` when it still names `hash`, and puts back a stash that an
    // outside git made git drop instead. `done` words what already happened
    // to the stash ("applied") for the message when the list moved.
    void dropStash(const GitRunner& runner, const std::string& ref, const std::string& hash,
                   const std::optional<std::string>& done);

    // Staging, commits, conflicts (GitServiceActionsStage.cpp, ...Commit.cpp).
    GitActionResult stage(const std::string& checkout, const GitStageRequest& request);
    GitActionResult commit(const std::string& checkout, const GitCommitRequest& request);
    std::string lastMessage(const std::string& checkout);
    GitRemoteInfo remoteInfo(const std::string& checkout);
    GitConflict conflict(const std::string& checkout, const std::string& path);
    GitActionResult resolve(const std::string& checkout, const GitResolveRequest& request);

    // Operations in progress and picks (GitServiceActionsPick.cpp).
    // `message` (merge continue only): the commit's message in place of
    // git's merge message.
    GitActionResult operation(const std::string& checkout, GitOperationAction action,
                              const std::optional<std::string>& message = std::nullopt);
    GitActionResult pick(const std::string& checkout, GitPick kind, const std::string& hash);

    // Ignored files a linked worktree lacks (GitServiceActionsIgnored.cpp).
    GitIgnoredFiles ignoredFiles(const std::string& checkout);
    GitCopyIgnoredResult copyIgnored(const std::string& checkout, const GitCopyIgnoredRequest& request);

private:
    // The status after a write whose git run succeeded; empty when it
    // cannot be read (see the actions above).
    GitStatus statusAfterWrite(const std::string& checkout);
    // The same after a write that kept every path's place in the index and
    // on disk (a hunk of a file present on both sides moved): git's status
    // without untracked files, and the untracked files `others` answers
    // (git's list of them, read beside the write), which such a write cannot
    // change. The whole status when the list failed.
    GitStatus statusAfterHunkWrite(const std::string& checkout, const std::function<GitRunner::Output()>& others);
    // Runs `args`, "--" and the paths in batches that keep the command line bounded.
    void runInBatches(const GitRunner& write, const std::vector<std::string>& args,
                      const std::vector<std::string>& paths);
    GitActionResult stageHunk(const std::string& checkout, const GitRunner& runner, const std::string& path,
                              GitStageCommand command, const GitHunkRange& hunk);
    struct MainWorktreePair;
    MainWorktreePair mainWorktreePair(const std::string& checkout);

    std::string statusKey(const GitRunner& runner) const;

    const Clock& clock_;
    RepoStore store_;
    WorktreeCache worktreeCache_;
    GitChangeWatch changeWatch_;
};

}  // namespace tolvan
