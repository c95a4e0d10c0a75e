#pragma once
// The part every Git read and action stands on: it turns a repository or
// checkout id into a folder and a GitRunner, answers statuses and worktree
// lists through their caches, checks refs and paths before they reach a
// command line, and wires the change watch to those caches. It also holds
// the few steps the actions share (a branch's upstream, the answer a write
// gives).
//
// Thread-safe and not serialised: requests call members concurrently. The
// store, the caches and the change watch guard themselves; no lock of this
// object is held while git runs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitOperation.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/git/GitChangeWatch.h"
#include "TolvanDaemon/git/GitRunner.h"
#include "TolvanDaemon/git/RepoStore.h"
#include "TolvanDaemon/git/WorktreeCache.h"

namespace tolvan {

class Clock;
struct GitActionResult;

// The upstream a local branch follows.
struct BranchUpstream {
    std::string remote;     // the remote's name ("origin")
    std::string ref;        // the branch's full ref there ("refs/heads/main")
    std::string shortName;  // as git shortens it ("origin/main")
    bool operator==(const BranchUpstream&) const = default;
};

class GitCheckouts {
public:
    // Loads the registered repositories from `dataDir`; throws the store's
    // error (an unreadable repos.json), which fails the box's start.
    explicit GitCheckouts(const std::filesystem::path& dataDir, const Clock& clock,
                          const LogSink& log = standardErrorSink());
    explicit GitCheckouts(const std::filesystem::path& dataDir);
    ~GitCheckouts();
    GitCheckouts(const GitCheckouts&) = delete;
    GitCheckouts& operator=(const GitCheckouts&) = delete;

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
    // Drops the repository's cached worktree list, after a write that
    // changed it.
    void forgetWorktrees(const std::string& repo);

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

    // The most bytes of one client text that reaches git's command line.
    // Linux starts no program one of whose arguments passes 32 pages (128
    // KiB on 4 KiB pages): execve fails with E2BIG. Half of that leaves room
    // for what the box puts around a text (":2:" before a path, a stash
    // message around a branch name) and for a few such texts in one run.
    static constexpr std::size_t kMaxArgumentText = 64 * 1024;

    // invalid "<field> is too long for git's command line (<n> bytes, at
    // most 65536)" for a text over kMaxArgumentText, which names the
    // request's field and never repeats the text.
    static void validateLength(std::string_view text, std::string_view field);
    // The length check, then invalid "invalid ref: <ref>": empty, starting
    // with "-", holding "..", white space or an ASCII control character.
    static void validateRef(std::string_view ref, std::string_view field = "ref");
    // The length check, then invalid "invalid path: <path>": empty,
    // absolute, with a ".." component, a NUL or a line feed.
    static void validatePath(std::string_view path, std::string_view field = "path");

    // The absolute path with every link resolved; when the path does not
    // exist, its longest existing head resolved and the rest normalised.
    static std::string realPath(const std::string& path);

    // ---- Steps the actions share ----
    //
    // Every write answers what it did and the checkout's status read after it.
    // A write whose git run succeeded but whose status read then failed still
    // answers success, with git's message and an empty status: the write
    // happened, and the client reloads the status itself.

    // notFound "no branch <branch>" when refs/heads/<branch> does not exist;
    // none when it has no upstream.
    std::optional<BranchUpstream> upstream(const GitRunner& runner, const std::string& branch);
    // "--track" only when `from` is <remote>/<name> for a remote git lists,
    // so git's own automatic upstream never decides.
    std::string trackingFlag(const GitRunner& runner, const std::string& name, const std::optional<std::string>& from);

    // git's last lines (or `fallback` when it printed none) and the status.
    GitActionResult actionResult(const GitRunner::Output& output, const std::string& fallback,
                                 const std::string& checkout);
    // The status after a write whose git run succeeded; empty when it
    // cannot be read.
    GitStatus statusAfterWrite(const std::string& checkout);
    // The same after a write that kept every path's place in the index and
    // on disk (a hunk of a file present on both sides moved): git's status
    // without untracked files, and the untracked files `others` answers
    // (git's list of them, read beside the write), which such a write cannot
    // change. The whole status when the list failed.
    GitStatus statusAfterHunkWrite(const std::string& checkout, const std::function<GitRunner::Output()>& others);

private:
    std::string statusKey(const GitRunner& runner) const;

    const Clock& clock_;
    RepoStore store_;
    WorktreeCache worktreeCache_;
    GitChangeWatch changeWatch_;
};

}  // namespace tolvan
