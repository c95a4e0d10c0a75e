#pragma once
// The stash list and the stash actions, over the checkouts. Actions and new
// stashes run one at a time per repository, across its worktrees.
// Thread-safe and not serialised, like the checkouts it stands on; no lock
// of this object is held while git runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

class DaemonError;
class GitCheckouts;
struct GitActionResult;
struct GitNewStashRequest;
struct GitStash;
enum class GitStashAction;

class GitStashActions {
public:
    explicit GitStashActions(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitStashActions(const GitStashActions&) = delete;
    GitStashActions& operator=(const GitStashActions&) = delete;

    std::vector<GitStash> stashes(const std::string& checkout);
    GitActionResult stashAction(const std::string& checkout, std::int64_t index, GitStashAction action,
                                const std::optional<std::string>& hash);
    GitActionResult newStash(const std::string& checkout, const GitNewStashRequest& request);
    // The full hash "stash@{n}" names now; conflict "the stashes changed..."
    // when it names none.
    std::string stashHash(const GitRunner& runner, const std::string& ref);
    // Drops `ref` when it still names `hash`, and puts back a stash that an
    // outside git made git drop instead. `done` words what already happened
    // to the stash ("applied") for the message when the list moved.
    void dropStash(const GitRunner& runner, const std::string& ref, const std::string& hash,
                   const std::optional<std::string>& done);

private:
    // The error of an apply that git refused or left with conflicts.
    // `indexRefused`: the staged changes were applied unstaged.
    DaemonError applyFailure(const GitRunner& read, const GitRunner::Output& applied, bool indexRefused);

    GitCheckouts& checkouts_;
};

}  // namespace tolvan
