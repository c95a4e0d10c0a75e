#pragma once
// The remote client of projects, saved workspaces, recent items and the box's storage: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanWorkspaceClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteWorkspaceClient : public virtual TolvanWorkspaceClient {
public:
    explicit RemoteWorkspaceClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_WORKSPACE_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
