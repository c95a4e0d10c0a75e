#pragma once
// The Git reads of the box's checkouts on the wire (see WireOp.h).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WireOp.h"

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
struct GitTrustRequest;

// clang-format off
#define TOLVAN_GIT_WIRE(OP, C)                                                                                       \
    OP(C, plain, std::vector<GitRepo>, repos, void, "GET", "/repos", (), (), ())                                     \
    /* Sent to the path of the repository's own id. */                                                                \
    OP(C, own, GitRepo, saveRepo, GitRepo, "PUT", "/repos/:id", (), (const GitRepo& repo), (repo))                  \
    OP(C, plain, void, deleteRepo, void, "DELETE", "/repos/:id", (), (const std::string& repoId), (repoId))          \
    OP(C, plain, std::vector<GitWorktree>, worktrees, void, "GET", "/repos/:id/worktrees", (),                       \
       (const std::string& repoId), (repoId))                                                                         \
    OP(C, plain, GitEnvironment, gitEnvironment, void, "GET", "/git", (), (), ())                                    \
    /* Looks for git on the box again ("check" is "1"). */                                                            \
    OP(C, own, GitEnvironment, checkGit, void, "GET", "/git", ("check"), (), ())                                     \
    OP(C, plain, GitLocalDrivers, drivers, void, "GET", "/repos/:id/drivers", (), (const std::string& repoId),       \
       (repoId))                                                                                                      \
    /* The trust and the fingerprint go as one body. */                                                               \
    OP(C, own, GitRepo, setTrust, GitTrustRequest, "PUT", "/repos/:id/trust", (),                                    \
       (const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint),                        \
       (repoId, trust, fingerprint))                                                                                  \
    /* Long poll: answers when one of `repoIds` changed after generation `after` (none: at once, with the current    \
       generation), or when `wait` passed (the box caps it at 25 s). */                                               \
    OP(C, plain, GitChanges, gitChanges, void, "GET", "/git/changes", ("repos", "after", "wait"),                    \
       (const std::vector<std::string>& repoIds, std::optional<std::int64_t> after, std::chrono::milliseconds wait),  \
       (repoIds, after, wait))                                                                                        \
    /* The database that the checkout's environment files name. */                                                   \
    OP(C, plain, ImportedConnection, envConnection, void, "GET", "/repos/:id/env-connection", (),                    \
       (const std::string& repoId), (repoId))                                                                         \
    OP(C, plain, std::vector<GitRef>, refs, void, "GET", "/repos/:id/refs", (), (const std::string& repoId),         \
       (repoId))                                                                                                      \
    /* An absent filter is no filter; an empty text is sent as given. `skip` leaves out that many of the newest      \
       commits and `after` every commit up to that one (a full hash), so a long history is read page by page (0     \
       and none are not sent; a box that does not page ignores them). */                                              \
    OP(C, hand, GitLogResponse, log, void, "GET", "/repos/:id/log",                                                  \
       ("ref", "limit", "path", "q", "author", "skip", "after"),                                                      \
       (const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,                         \
        const std::optional<std::string>& path, const std::optional<std::string>& search,                             \
        const std::optional<std::string>& author, std::int64_t skip = 0,                                              \
        const std::optional<std::string>& after = std::nullopt),                                                      \
       (repoId, ref, limit, path, search, author, skip, after))                                                       \
    OP(C, plain, GitStatus, status, void, "GET", "/repos/:id/status", (), (const std::string& repoId), (repoId))     \
    OP(C, plain, GitCommitDetail, commitDetail, void, "GET", "/repos/:id/commits/:hash", (),                         \
       (const std::string& repoId, const std::string& hash), (repoId, hash))                                          \
    OP(C, plain, GitBlame, blame, void, "GET", "/repos/:id/blame", ("ref", "path"),                                  \
       (const std::string& repoId, const std::string& ref, const std::string& path), (repoId, ref, path))            \
    OP(C, plain, GitDiffSummary, diff, void, "GET", "/repos/:id/diff", ("from", "to", "mergeBase"),                 \
       (const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to,     \
        bool mergeBase),                                                                                              \
       (repoId, from, to, mergeBase))                                                                                 \
    /* The part goes as "only", by its wire name. */                                                                  \
    OP(C, own, GitDiffSummary, diffFiles, void, "GET", "/repos/:id/diff", ("from", "to", "mergeBase", "only"),      \
       (const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to,     \
        bool mergeBase, GitDiffPart part),                                                                            \
       (repoId, from, to, mergeBase, part))                                                                           \
    OP(C, plain, GitFileDiff, fileDiff, void, "GET", "/repos/:id/diff/file",                                         \
       ("from", "to", "mergeBase", "path", "oldPath"),                                                                \
       (const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to,     \
        bool mergeBase, const std::string& path, const std::optional<std::string>& oldPath),                          \
       (repoId, from, to, mergeBase, path, oldPath))                                                                  \
    OP(C, plain, GitFileContent, fileAtRef, void, "GET", "/repos/:id/file", ("ref", "path"),                         \
       (const std::string& repoId, const std::string& ref, const std::string& path), (repoId, ref, path))
// clang-format on

namespace wire {
TOLVAN_GIT_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/GitRoutes.cpp (see Serves).
namespace routes {
struct Git;
void repos(const Git&, Serves<wire::repos>);
void saveRepo(const Git&, Serves<wire::saveRepo>);
void deleteRepo(const Git&, Serves<wire::deleteRepo>);
void worktrees(const Git&, Serves<wire::worktrees>);
void gitEnvironment(const Git&, Serves<wire::gitEnvironment>);
void checkGit(const Git&, Serves<wire::checkGit>);
void drivers(const Git&, Serves<wire::drivers>);
void setTrust(const Git&, Serves<wire::setTrust>);
void gitChanges(const Git&, Serves<wire::gitChanges>);
void envConnection(const Git&, Serves<wire::envConnection>);
void refs(const Git&, Serves<wire::refs>);
void log(const Git&, Serves<wire::log>);
void status(const Git&, Serves<wire::status>);
void commitDetail(const Git&, Serves<wire::commitDetail>);
void blame(const Git&, Serves<wire::blame>);
void diff(const Git&, Serves<wire::diff>);
void diffFiles(const Git&, Serves<wire::diffFiles>);
void fileDiff(const Git&, Serves<wire::fileDiff>);
void fileAtRef(const Git&, Serves<wire::fileAtRef>);
}  // namespace routes
TOLVAN_GIT_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
