/*
 * Answers the insight's questions by passing each one straight to the shared Git service,
 * checkouts for worktrees, runners and statuses, reads for refs and diffs, keeping no results of
 * its own and letting errors through to the caller.
 */
#include "TolvanDaemon/git/actions/GitInsightSource.h"

#include "TolvanDaemon/git/actions/GitServices.h"

namespace tolvan {

std::vector<GitWorktree> GitInsightSource::worktrees(const std::string& repo) {
    return git_->checkouts().worktrees(repo);
}

GitWorktree GitInsightSource::worktree(const std::string& checkout) { return git_->checkouts().checkout(checkout); }

GitRunner GitInsightSource::runner(const std::string& checkout) { return git_->checkouts().runner(checkout); }

std::vector<GitRef> GitInsightSource::refs(const std::string& repo) { return git_->reads().history().refs(repo); }

GitStatus GitInsightSource::status(const std::string& checkout) { return git_->checkouts().status(checkout); }

std::vector<GitFileChange> GitInsightSource::diffFiles(const std::string& checkout, const std::string& from,
                                                       const std::string& to, bool mergeBase) {
    // Asks for the Files part and hands on just the file list from the answer.
    return git_->reads().diffs().diff(checkout, from, to, mergeBase, GitDiffPart::Files).files;
}

}  // namespace tolvan
