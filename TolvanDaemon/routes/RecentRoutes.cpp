#include <vector>

#include "TolvanCore/client/wire/WorkspaceWire.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

// What the routes below stand on: the group and what registerRecentRoutes is given.
struct routes::Recent {
    RouteGroup& v1;
    std::shared_ptr<InvestigationStore> investigations;
    std::shared_ptr<ProjectStore> projects;
};

void routes::recent(const Recent& at, Serves<wire::recent>) {
    route(at.v1, wire::recent, [investigations = at.investigations, projects = at.projects](RequestContext& context) {
        const auto project = projects->project(context.query("project"));
        return investigations->recent(project.id);
    });
}

void routes::setRecent(const Recent& at, Serves<wire::setRecent>) {
    route(at.v1, wire::setRecent,
          [investigations = at.investigations, projects = at.projects](RequestContext& context) {
              // The project first: an unknown one fails even with a bad body.
              const auto project = projects->project(context.query("project"));
              auto items = decodeBody<std::vector<RecentItem>>(context);
              return jsonResponse(investigations->setRecent(std::move(items), project.id));
          });
}

void registerRecentRoutes(RouteGroup& v1, std::shared_ptr<InvestigationStore> investigations,
                          std::shared_ptr<ProjectStore> projects) {
    const routes::Recent at{v1, investigations, projects};
    routes::recent(at, {});
    routes::setRecent(at, {});
}

}  // namespace tolvan
