/*
 * Asks the window's models once and keeps the answers by value, so a result is a snapshot that
 * later changes in the window do not reach.
 */
#include "TolvanUI/models/repos/WorktreeLookups.h"

#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitRepoAreas.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {

WorktreeLookups WorktreeLookups::of(const GitRepoAreas& repos, const ProjectScope& scope, const GitReads& git,
                                    const AgentSignalCalls& calls, const GitWorktree& worktree) {
    WorktreeLookups out;
    out.connection = repos.worktreeConnection(worktree);
    out.connections = scope.allConnections();
    out.reviewBase = reviewBaseOf(git, worktree);
    out.progress = calls.progress(worktree);
    out.unseen = calls.unseen(worktree);
    return out;
}

std::string WorktreeLookups::reviewBaseOf(const GitReads& git, const GitWorktree& worktree) {
    // The default branch is looked up only when the worktree has no base of its own.
    return worktree.base ? *worktree.base : git.defaultBranch(worktree.repo);
}

}  // namespace tolvan::ui
