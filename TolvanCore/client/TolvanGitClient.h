#pragma once
// The repository registry and every Git read: the environment, drivers and
// trust, worktrees, the change feed, refs, log, status, commits, blame and diffs.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct ImportedConnection;
struct GitRepo;
struct GitWorktree;
struct GitEnvironment;
struct GitLocalDrivers;
struct GitChanges;
struct GitRef;
struct GitLogResponse;
struct GitStatus;
struct GitCommitDetail;
struct GitBlame;
struct GitDiffSummary;
enum class GitDiffPart;
struct GitFileDiff;
struct GitFileContent;

class TolvanGitClient {
public:
    virtual ~TolvanGitClient() = default;

    virtual std::vector<GitRepo> repos() = 0;
    virtual GitRepo saveRepo(const GitRepo& repo) = 0;
    virtual void deleteRepo(const std::string& repoId) = 0;
    virtual std::vector<GitWorktree> worktrees(const std::string& repoId) = 0;
    virtual GitEnvironment gitEnvironment() = 0;
    // Looks for git on the box again.
    virtual GitEnvironment checkGit() = 0;
    virtual GitLocalDrivers drivers(const std::string& repoId) = 0;
    virtual GitRepo setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) = 0;
    // Long poll: answers when one of `repoIds` changed after generation
    // `after` (none: at once, with the current generation), or when `wait`
    // passed (the box caps it at 25 s).
    virtual GitChanges gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                                  std::chrono::milliseconds wait) = 0;
    // The database that the checkout's environment files name.
    virtual ImportedConnection envConnection(const std::string& repoId) = 0;
    virtual std::vector<GitRef> refs(const std::string& repoId) = 0;
    // An absent filter is no filter; an empty text is sent as given. `skip`
    // leaves out that many of the newest commits and `after` every commit up
    // to that one (a full hash), so a long history is read page by page (0
    // and none are not sent; a box that does not page ignores them).
    virtual GitLogResponse log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                               const std::optional<std::string>& path, const std::optional<std::string>& search,
                               const std::optional<std::string>& author, std::int64_t skip = 0,
                               const std::optional<std::string>& after = std::nullopt) = 0;
    virtual GitStatus status(const std::string& repoId) = 0;
    virtual GitCommitDetail commitDetail(const std::string& repoId, const std::string& hash) = 0;
    virtual GitBlame blame(const std::string& repoId, const std::string& ref, const std::string& path) = 0;
    virtual GitDiffSummary diff(const std::string& repoId, const std::optional<std::string>& from,
                                const std::optional<std::string>& to, bool mergeBase) = 0;
    virtual GitDiffSummary diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                                     const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) = 0;
    virtual GitFileDiff fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                                 const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                                 const std::optional<std::string>& oldPath) = 0;
    virtual GitFileContent fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) = 0;
};

}  // namespace tolvan
