#pragma once
// Switching, making and deleting branches, and making and removing
// worktrees, over the checkouts; each write drops the repository's cached
// worktree list.
// Thread-safe and not serialised, like the checkouts it stands on; no lock
// of this object is held while git runs.

#include <string>

#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan {

class GitCheckouts;
struct GitActionResult;
struct GitDeleteBranchRequest;
struct GitNewBranchRequest;
struct GitNewWorktreeRequest;
struct GitSwitchRequest;

class GitBranchActions {
public:
    explicit GitBranchActions(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitBranchActions(const GitBranchActions&) = delete;
    GitBranchActions& operator=(const GitBranchActions&) = delete;

    GitActionResult switchBranch(const std::string& checkout, const GitSwitchRequest& request);
    GitActionResult newBranch(const std::string& checkout, const GitNewBranchRequest& request);
    GitWorktree newWorktree(const std::string& checkout, const GitNewWorktreeRequest& request);
    void removeWorktree(const std::string& checkout, bool force);
    GitActionResult deleteBranch(const std::string& checkout, const GitDeleteBranchRequest& request);

private:
    GitCheckouts& checkouts_;
};

}  // namespace tolvan
