#pragma once
// The remote client of the repository registry and Git reads: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanGitClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteGitClient : public virtual TolvanGitClient {
public:
    explicit RemoteGitClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_GIT_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
