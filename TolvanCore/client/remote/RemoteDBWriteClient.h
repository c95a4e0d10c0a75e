#pragma once
// The remote client of row edits: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanDBWriteClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteDBWriteClient : public virtual TolvanDBWriteClient {
public:
    explicit RemoteDBWriteClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_DBWRITE_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
