#pragma once
// Projects, the saved workspaces and recent items of each, and the box's
// storage (what its indexes and caches hold, and the rules that bound them).
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.
// The operations are the rows of its wire table (WorkspaceWire.h).

#include "TolvanCore/client/wire/WorkspaceWire.h"

namespace tolvan {

class TolvanWorkspaceClient {
public:
    virtual ~TolvanWorkspaceClient() = default;

    TOLVAN_WORKSPACE_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
