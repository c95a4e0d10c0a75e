#pragma once
// The repository registry and every Git read: the environment, drivers and
// trust, worktrees, the change feed, refs, log, status, commits, blame and diffs.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.
// The operations are the rows of its wire table (GitWire.h).

#include "TolvanCore/client/wire/GitWire.h"

namespace tolvan {

class TolvanGitClient {
public:
    virtual ~TolvanGitClient() = default;

    TOLVAN_GIT_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
