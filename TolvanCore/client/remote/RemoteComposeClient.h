#pragma once
// The remote client of compose stacks: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanComposeClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteComposeClient : public virtual TolvanComposeClient {
public:
    explicit RemoteComposeClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_COMPOSE_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
