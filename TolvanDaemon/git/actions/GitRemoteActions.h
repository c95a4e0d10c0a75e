#pragma once
// Fetch, pull, the update of a branch that is not checked out, and push,
// over the checkouts. Every write answers what it did and the checkout's
// status read after it (GitCheckouts::actionResult).
// Thread-safe and not serialised, like the checkouts it stands on; no lock
// of this object is held while git runs.

#include <optional>
#include <string>

#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

class GitCheckouts;
struct GitActionResult;
enum class GitPullMode;

class GitRemoteActions {
public:
    explicit GitRemoteActions(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitRemoteActions(const GitRemoteActions&) = delete;
    GitRemoteActions& operator=(const GitRemoteActions&) = delete;

    GitActionResult fetch(const std::string& checkout, std::optional<bool> background);
    GitActionResult pull(const std::string& checkout, GitPullMode mode);
    GitActionResult updateBranch(const std::string& checkout, const std::string& branch);
    GitActionResult push(const std::string& checkout, bool force);
    // Fetches each remote on its own, in background mode, with only the
    // refspecs that land under refs/remotes/; one unreachable remote does not
    // spoil the others. Fails only when every remote failed (the first error).
    GitRunner::Output quietFetch(const GitRunner& runner);

private:
    GitCheckouts& checkouts_;
};

}  // namespace tolvan
