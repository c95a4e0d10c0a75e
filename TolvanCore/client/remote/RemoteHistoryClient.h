#pragma once
// The remote client of query history and SQL snippets: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanHistoryClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteHistoryClient : public virtual TolvanHistoryClient {
public:
    explicit RemoteHistoryClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
