#pragma once
// What git's own status says of where HEAD stands, beyond what its porcelain
// lists: the tag or branch a detached HEAD was checked out by ("HEAD
// detached at v3.0.0"), the commit an interactive rebase stopped at for
// editing and what a bisect in progress started from. It reads the git
// folder's files and, for a detached HEAD, lists at most five refs; what it
// cannot read it leaves out, never failing the status. Any thread.

#include <string>

#include "TolvanDaemon/git/GitPathCache.h"

namespace tolvan {

struct GitStatus;
class GitRunner;

struct GitHeadState {
    // Fills `detachedAt`, `detachedFrom`, `editStop` and `bisectStart` of a
    // status whose operation is already known, from the checkout's git paths.
    static void fill(const GitRunner& runner, const GitPathCache::Paths& paths, GitStatus& status);
};

}  // namespace tolvan
