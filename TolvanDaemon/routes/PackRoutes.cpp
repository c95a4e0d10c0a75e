#include "TolvanCore/client/wire/SymbolsWire.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"

namespace tolvan {

void registerPackRoutes(RouteGroup& v1, std::shared_ptr<PackStore> packs) {
    route(v1, wire::languagePacks, [packs](RequestContext&) { return packs->list(); });

    // Answers as soon as the ids are checked; progress shows in the list.
    route(v1, wire::installPack, [packs](RequestContext& context) {
        const auto request = decodeBody<InstallPacksRequest>(context);
        packs->install(request.ids);
        return Response{.status = 202};
    });

    route(v1, wire::removePack, [packs](RequestContext& context) { packs->remove(context.pathParam("id")); });
}

}  // namespace tolvan
