#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanDaemon/routes/Routes.h"

namespace tolvan {

void registerPackRoutes(RouteGroup& v1, std::shared_ptr<PackStore> packs) {
    v1.get("/packs", [packs](RequestContext&) { return jsonResponse(packs->list()); });

    // Answers as soon as the ids are checked; progress shows in the list.
    v1.post("/packs/install", [packs](RequestContext& context) {
        const auto request = decodeBody<InstallPacksRequest>(context);
        packs->install(request.ids);
        return Response{.status = 202};
    });

    v1.del("/packs/:id", [packs](RequestContext& context) {
        packs->remove(context.pathParam("id"));
        return Response{.status = 204};
    });
}

}  // namespace tolvan
