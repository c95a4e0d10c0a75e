/*
 * Answers each request by forwarding it to the Git service behind git_, without caching, locking
 * or error handling of its own, so the service's exceptions reach the caller unchanged.
 */
#include "TolvanDaemon/git/GitInsightSource.h"

#include "TolvanDaemon/git/GitService.h"

namespace tolvan {

std::vector<GitWorktree> GitInsightSource::worktrees(const std::string& repo) { return git_->worktrees(repo); }

GitWorktree GitInsightSource::worktree(const std::string& checkout) { return git_->checkout(checkout); }

GitRunner GitInsightSource::runner(const std::string& checkout) { return git_->runner(checkout); }

std::vector<GitRef> GitInsightSource::refs(const std::string& repo) { return git_->refs(repo); }

GitStatus GitInsightSource::status(const std::string& checkout) { return git_->status(checkout); }

std::vector<GitFileChange> GitInsightSource::diffFiles(const std::string& checkout, const std::string& from,
                                                       const std::string& to, bool mergeBase) {
    // Asks for the file part alone and returns just that member; the rest of the diff result is
    // dropped.
    return git_->diff(checkout, from, to, mergeBase, GitDiffPart::Files).files;
}

}  // namespace tolvan
