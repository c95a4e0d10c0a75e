/*
 * Sends the repository registry calls and Git reads to the box. The wire table supplies the bodies
 * of plain rows, and the methods here cover those whose arguments must first be reshaped: an id
 * taken out of a record, an enum turned into its wire name, or a default dropped.
 */
#include "TolvanCore/client/remote/RemoteGitClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitTrustRequest.h"
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan {

TOLVAN_GIT_WIRE(TOLVAN_WIRE_REMOTE, RemoteGitClient)

GitRepo RemoteGitClient::saveRepo(const GitRepo& repo) { return box_.call(wire::saveRepo, repo.id, repo); }

// The row takes one value, and it is fixed here, so callers cannot vary it.
GitEnvironment RemoteGitClient::checkGit() { return box_.call(wire::checkGit, "1"); }

GitRepo RemoteGitClient::setTrust(const std::string& repoId, bool trust,
                                  const std::optional<std::string>& fingerprint) {
    return box_.call(wire::setTrust, repoId, GitTrustRequest{trust, fingerprint});
}

GitLogResponse RemoteGitClient::log(const std::string& repoId, const std::optional<std::string>& ref,
                                    std::int64_t limit, const std::optional<std::string>& path,
                                    const std::optional<std::string>& search, const std::optional<std::string>& author,
                                    std::int64_t skip, const std::optional<std::string>& after) {
    // A skip of zero or less is passed as absent: 0 and -5 both become nullopt, while 50 stays 50.
    const std::optional<std::int64_t> skipped = skip > 0 ? std::optional(skip) : std::nullopt;
    // ref, path, search, author and after share one type, so a swapped pair would compile and ask
    // for the wrong log. Keep them in the row's order.
    return box_.call(wire::log, repoId, ref, limit, path, search, author, skipped, after);
}

GitDiffSummary RemoteGitClient::diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                                          const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) {
    // from and to are passed on even when unset; no default ref is filled in here.
    return box_.call(wire::diffFiles, repoId, from, to, mergeBase, wireName(part));
}

}  // namespace tolvan
