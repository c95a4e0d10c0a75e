#pragma once
// What a worktree's facts read of the window besides the worktree itself:
// the saved connection its .env names, every saved connection, the branch
// its changes are reviewed against, its review progress and whether its
// signal is unseen. A plain value, so the facts stay pure; `of` gathers it
// from the window. GUI thread only for `of`.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/repos/AgentSignalCalls.h"

namespace tolvan::ui {

class GitReads;
class GitRepoAreas;
class ProjectScope;

struct WorktreeLookups {
    std::optional<DBConnection> connection;
    std::vector<DBConnection> connections;
    std::string reviewBase;
    std::optional<ReviewProgress> progress;
    bool unseen = false;

    static WorktreeLookups of(const GitRepoAreas& repos, const ProjectScope& scope, const GitReads& git,
                              const AgentSignalCalls& calls, const GitWorktree& worktree);
    // The worktree's base, else its repository's default branch.
    static std::string reviewBaseOf(const GitReads& git, const GitWorktree& worktree);
};

}  // namespace tolvan::ui
