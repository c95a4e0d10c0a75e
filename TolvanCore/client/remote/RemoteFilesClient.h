#pragma once
// The remote client of file roots, reads, writes and search: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanFilesClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteFilesClient : public virtual TolvanFilesClient {
public:
    explicit RemoteFilesClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_FILES_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
