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

void registerRecentRoutes(RouteGroup& v1, std::shared_ptr<InvestigationStore> investigations,
                          std::shared_ptr<ProjectStore> projects) {
    route(v1, wire::recent, [investigations, projects](RequestContext& context) {
        const auto project = projects->project(context.query("project"));
        return investigations->recent(project.id);
    });

    route(v1, wire::setRecent, [investigations, projects](RequestContext& context) {
        // The project first: an unknown one fails even with a bad body.
        const auto project = projects->project(context.query("project"));
        auto items = decodeBody<std::vector<RecentItem>>(context);
        return jsonResponse(investigations->setRecent(std::move(items), project.id));
    });
}

}  // namespace tolvan
