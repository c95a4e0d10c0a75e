#pragma once
// The remote client of Git actions on a checkout: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanGitActionClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteGitActionClient : public virtual TolvanGitActionClient {
public:
    explicit RemoteGitActionClient(RemoteConnection& box) : box_(box) {}

    using TolvanGitActionClient::fetch;
    TOLVAN_GITACTION_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
