#include "TolvanUI/models/repos/WorktreeLookups.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/repos/WorktreeDatabases.h"

namespace tolvan::ui {

WorktreeLookups WorktreeLookups::of(const AppModel& model, const AgentSignalCalls& calls,
                                    const GitWorktree& worktree) {
    WorktreeLookups out;
    out.connection = model.gitRepos().databases().worktreeConnection(worktree);
    out.connections = model.projectList().allConnections();
    out.reviewBase = reviewBaseOf(model, worktree);
    out.progress = calls.progress(worktree);
    out.unseen = calls.unseen(worktree);
    return out;
}

std::string WorktreeLookups::reviewBaseOf(const AppModel& model, const GitWorktree& worktree) {
    return worktree.base ? *worktree.base : model.git().defaultBranch(worktree.repo);
}

}  // namespace tolvan::ui
