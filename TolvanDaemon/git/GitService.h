#pragma once
// The box's Git reads: registered repositories, refs and history, blame,
// diffs and file contents, and the repository's own drivers. Statuses and
// worktree lists are the checkouts' (GitCheckouts); the actions are services
// of their own over the same checkouts (TolvanDaemon/git/actions).
//
// Thread-safe and not serialised: requests call members concurrently. It
// holds no state of its own besides the checkouts and the order of long logs
// (GitLogPages); no lock is held while git runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/git/GitCommitDetail.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitLogResponse.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitTrustRequest.h"
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanDaemon/git/GitLogPages.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

class GitCheckouts;

class GitService {
public:
    explicit GitService(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitService(const GitService&) = delete;
    GitService& operator=(const GitService&) = delete;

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
    // (negative counts as 0) leaves out that many of the newest commits,
    // `after` (a full hash) every commit up to that one. A page after the
    // first is read from the log's kept order and carries the log's total.
    GitLogResponse log(const std::string& checkout, const std::string& ref, std::int64_t limit,
                       const std::optional<std::string>& path, const std::optional<std::string>& query,
                       const std::optional<std::string>& author, std::int64_t skip = 0,
                       const std::optional<std::string>& after = std::nullopt);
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

private:
    GitCheckouts& checkouts_;
    GitLogPages logPages_;
};

}  // namespace tolvan
