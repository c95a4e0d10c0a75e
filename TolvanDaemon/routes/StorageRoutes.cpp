#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanDaemon/box/StorageService.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"

namespace tolvan {

void registerStorageRoutes(RouteGroup& v1, std::shared_ptr<StorageService> storage) {
    v1.get("/storage", [storage](RequestContext&) { return jsonResponse(storage->report()); });

    // Neither clean-up reads a body.
    v1.post("/storage/free-memory",
            [storage](RequestContext& context) { return jsonResponse(storage->freeMemory(context.stopToken())); });
    v1.post("/storage/clean-disk", [storage](RequestContext&) { return jsonResponse(storage->cleanDisk()); });

    v1.put("/storage/rules", [storage](RequestContext& context) {
        const auto rules = decodeBody<StorageRules>(context);
        storage->setRules(rules);
        return jsonResponse(rules);
    });
}

}  // namespace tolvan
