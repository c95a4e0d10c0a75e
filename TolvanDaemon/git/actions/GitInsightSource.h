#pragma once
// The Git service as the per-worktree insight asks it: worktree lists,
// checkouts, runners, refs, statuses and the files a worktree changed.
// Holds the service; thread-safe as the service is.

#include <memory>

#include "TolvanDaemon/git/insight/WorktreeInsight.h"

namespace tolvan {

class GitServices;

class GitInsightSource final : public WorktreeInsight::Git {
public:
    explicit GitInsightSource(std::shared_ptr<GitServices> git) : git_(std::move(git)) {}

    std::vector<GitWorktree> worktrees(const std::string& repo) override;
    GitWorktree worktree(const std::string& checkout) override;
    GitRunner runner(const std::string& checkout) override;
    std::vector<GitRef> refs(const std::string& repo) override;
    GitStatus status(const std::string& checkout) override;
    std::vector<GitFileChange> diffFiles(const std::string& checkout, const std::string& from, const std::string& to,
                                         bool mergeBase) override;

private:
    const std::shared_ptr<GitServices> git_;
};

}  // namespace tolvan
