#include "TolvanUI/models/repos/WorktreeLookups.h"

#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/repos/WorktreeDatabases.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {

WorktreeLookups WorktreeLookups::of(const WorktreeDatabases& databases, const ProjectScope& scope, const GitReads& git,
                                    const AgentSignalCalls& calls, const GitWorktree& worktree) {
    WorktreeLookups out;
    out.connection = databases.worktreeConnection(worktree);
    out.connections = scope.allConnections();
    out.reviewBase = reviewBaseOf(git, worktree);
    out.progress = calls.progress(worktree);
    out.unseen = calls.unseen(worktree);
    return out;
}

std::string WorktreeLookups::reviewBaseOf(const GitReads& git, const GitWorktree& worktree) {
    return worktree.base ? *worktree.base : git.defaultBranch(worktree.repo);
}

}  // namespace tolvan::ui
