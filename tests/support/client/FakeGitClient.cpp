/*
 * Generates the git fakes from the wire table and writes log by hand; both routes record the
 * arguments and take the answer from the shared script.
 */
#include "tests/support/client/FakeGitClient.h"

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
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan::testing {

// Leaves out log, defined below.
TOLVAN_GIT_WIRE(TOLVAN_WIRE_FAKE, FakeGitClient)

GitLogResponse FakeGitClient::log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                                  const std::optional<std::string>& path, const std::optional<std::string>& search,
                                  const std::optional<std::string>& author, std::int64_t skip,
                                  const std::optional<std::string>& after) {
    // Absent optionals are logged as null, so the list has eight elements on every call and
    // positions stay fixed: limit is at index 2 and after at index 7, whichever filters are set.
    return respond(wire::log, argList(repoId, ref, limit, path, search, author, skip, after));
}

}  // namespace tolvan::testing
