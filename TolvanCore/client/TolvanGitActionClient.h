#pragma once
// Every Git action on a checkout (fetch, pull, push, switch, branches,
// worktrees, stashes, staging, commits, conflicts, picks) and the reads
// that serve those actions (stashes, remotes, ignored files, the last
// message).
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.
// The operations are the rows of its wire table (GitActionWire.h).

#include "TolvanCore/client/wire/GitActionWire.h"

namespace tolvan {

class TolvanGitActionClient {
public:
    virtual ~TolvanGitActionClient() = default;

    TOLVAN_GITACTION_WIRE(TOLVAN_WIRE_DECLARE, _)

    // The same as fetch with no background flag.
    GitActionResult fetch(const std::string& repoId);
};

}  // namespace tolvan
