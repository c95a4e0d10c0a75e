#pragma once
// The in-process client of saved connections and the databases behind them:
// this computer's own road, so saves, tests and imports are local, queries
// take the ordinary road, and no gate or log applies.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanDatabaseClient.h"

namespace tolvan {

class DaemonServices;
class DatabaseService;
class DatabaseServices;
class ProjectStore;

class LocalDatabaseClient : public virtual TolvanDatabaseClient {
public:
    explicit LocalDatabaseClient(const DaemonServices& services);

    TOLVAN_DATABASE_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<DatabaseService> database_;
    std::shared_ptr<DatabaseServices> databases_;
};

}  // namespace tolvan
