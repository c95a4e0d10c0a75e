#pragma once
// The in-process client of row edits: the database service's write, as this
// computer calls it.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanDBWriteClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

class DaemonServices;
class DatabaseServices;

TOLVAN_ROUTED_CLIENT(RoutedDBWriteClient, TolvanDBWriteClient, TOLVAN_DBWRITE_WIRE)

class LocalDBWriteClient : public RoutedDBWriteClient {
public:
    explicit LocalDBWriteClient(const DaemonServices& services);

    WriteResult writeRows(const std::string& connectionId, const WriteRequest& request) override;

private:
    std::shared_ptr<DatabaseServices> databases_;
};

}  // namespace tolvan
