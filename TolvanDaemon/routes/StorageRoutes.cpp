#include "TolvanCore/client/wire/WorkspaceWire.h"
#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanDaemon/box/StorageService.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"

namespace tolvan {

void registerStorageRoutes(RouteGroup& v1, std::shared_ptr<StorageService> storage) {
    route(v1, wire::storage, [storage](RequestContext&) { return storage->report(); });

    // Neither clean-up reads a body.
    route(v1, wire::freeMemory,
          [storage](RequestContext& context) { return storage->freeMemory(context.stopToken()); });
    route(v1, wire::cleanDisk, [storage](RequestContext&) { return storage->cleanDisk(); });

    route(v1, wire::setStorageRules, [storage](RequestContext&, const StorageRules& rules) {
        storage->setRules(rules);
        return rules;
    });
}

}  // namespace tolvan
