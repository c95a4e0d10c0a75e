#pragma once
// The remote client of saved connections and the databases behind them: each call is one
// exchange with the box over a RemoteConnection that outlives it.
// Keeps each schema with its tag, so a schema the box reports unchanged
// is answered from here.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "TolvanCore/client/TolvanDatabaseClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteDatabaseClient : public virtual TolvanDatabaseClient {
public:
    explicit RemoteDatabaseClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_DATABASE_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    struct CachedSchema {
        std::string etag;
        std::shared_ptr<const DBSchema> schema;
    };

    RemoteConnection& box_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, CachedSchema> schemas_;
};

}  // namespace tolvan
