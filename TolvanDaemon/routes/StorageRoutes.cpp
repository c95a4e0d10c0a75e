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

// What the routes below stand on: the group and what registerStorageRoutes is given.
struct routes::Storage {
    RouteGroup& v1;
    std::shared_ptr<StorageService> storage;
};

void routes::storage(const Storage& at, Serves<wire::storage>) {
    route(at.v1, wire::storage, [storage = at.storage](RequestContext&) { return storage->report(); });
}

// Neither clean-up reads a body.
void routes::freeMemory(const Storage& at, Serves<wire::freeMemory>) {
    route(at.v1, wire::freeMemory,
          [storage = at.storage](RequestContext& context) { return storage->freeMemory(context.stopToken()); });
}

void routes::cleanDisk(const Storage& at, Serves<wire::cleanDisk>) {
    route(at.v1, wire::cleanDisk, [storage = at.storage](RequestContext&) { return storage->cleanDisk(); });
}

void routes::setStorageRules(const Storage& at, Serves<wire::setStorageRules>) {
    route(at.v1, wire::setStorageRules, [storage = at.storage](RequestContext&, const StorageRules& rules) {
        storage->setRules(rules);
        return rules;
    });
}

void registerStorageRoutes(RouteGroup& v1, std::shared_ptr<StorageService> storage) {
    const routes::Storage at{v1, storage};
    routes::storage(at, {});
    routes::freeMemory(at, {});
    routes::cleanDisk(at, {});
    routes::setStorageRules(at, {});
}

}  // namespace tolvan
