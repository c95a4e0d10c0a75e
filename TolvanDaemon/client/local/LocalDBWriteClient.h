#pragma once
// The in-process client of row edits: the database service's write, as this
// computer calls it.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanDBWriteClient.h"

namespace tolvan {

class DaemonServices;
class DatabaseServices;

class LocalDBWriteClient : public virtual TolvanDBWriteClient {
public:
    explicit LocalDBWriteClient(const DaemonServices& services);

    TOLVAN_DBWRITE_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    std::shared_ptr<DatabaseServices> databases_;
};

}  // namespace tolvan
