/*
 * Generates the git action fakes from the wire table and adds operation by hand, since its logged
 * argument list varies in length. All of them end in respond, which logs and answers.
 */
#include "tests/support/client/FakeGitActionClient.h"

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/log/GitLastMessage.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"

namespace tolvan::testing {

// Leaves out operation, whose body follows.
TOLVAN_GITACTION_WIRE(TOLVAN_WIRE_FAKE, FakeGitActionClient)

GitActionResult FakeGitActionClient::operation(const std::string& repoId, GitOperationAction action,
                                               const std::optional<std::string>& message) {
    // A missing message is dropped rather than logged as null: the log has two elements without it
    // and three with it, so check the size before reading index 2.
    return respond(wire::operation, message ? argList(repoId, action, *message) : argList(repoId, action));
}

}  // namespace tolvan::testing
