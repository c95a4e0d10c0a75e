#include "TolvanCore/client/wire/SymbolsWire.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"

namespace tolvan {

// What the routes below stand on: the group and what registerPackRoutes is given.
struct routes::Packs {
    RouteGroup& v1;
    std::shared_ptr<PackStore> packs;
};

void routes::languagePacks(const Packs& at, Serves<wire::languagePacks>) {
    route(at.v1, wire::languagePacks, [packs = at.packs](RequestContext&) { return packs->list(); });
}

// Answers as soon as the ids are checked; progress shows in the list.
void routes::installPack(const Packs& at, Serves<wire::installPack>) {
    route(at.v1, wire::installPack, [packs = at.packs](RequestContext& context) {
        const auto request = decodeBody<InstallPacksRequest>(context);
        packs->install(request.ids);
        return Response{.status = 202};
    });
}

void routes::removePack(const Packs& at, Serves<wire::removePack>) {
    route(at.v1, wire::removePack,
          [packs = at.packs](RequestContext& context) { packs->remove(context.pathParam("id")); });
}

void registerPackRoutes(RouteGroup& v1, std::shared_ptr<PackStore> packs) {
    const routes::Packs at{v1, packs};
    routes::languagePacks(at, {});
    routes::installPack(at, {});
    routes::removePack(at, {});
}

}  // namespace tolvan
