#pragma once
// The remote client of shell runs: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanShellClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteShellClient : public virtual TolvanShellClient {
public:
    explicit RemoteShellClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_SHELL_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
