#pragma once
// The ignored files of the main worktree that a linked worktree lacks, and
// copying the chosen ones, over the checkouts.
// Thread-safe and not serialised, like the checkouts it stands on; no lock
// of this object is held while git runs.

#include <string>

namespace tolvan {

class GitCheckouts;
struct GitCopyIgnoredRequest;
struct GitCopyIgnoredResult;
struct GitIgnoredFiles;

class GitIgnoredActions {
public:
    explicit GitIgnoredActions(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitIgnoredActions(const GitIgnoredActions&) = delete;
    GitIgnoredActions& operator=(const GitIgnoredActions&) = delete;

    GitIgnoredFiles ignoredFiles(const std::string& checkout);
    GitCopyIgnoredResult copyIgnored(const std::string& checkout, const GitCopyIgnoredRequest& request);

private:
    struct MainWorktreePair;
    MainWorktreePair mainWorktreePair(const std::string& checkout);

    GitCheckouts& checkouts_;
};

}  // namespace tolvan
