#include <vector>

#include "TolvanCore/records/Project.h"
#include "TolvanCore/records/RecentItem.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/services/DaemonServices.h"
#include "TolvanDaemon/stores/InvestigationStore.h"
#include "TolvanDaemon/stores/ProjectStore.h"

namespace tolvan {

void registerRecentRoutes(RouteGroup& v1, const DaemonServices& services) {
    auto investigations = services.investigations;
    auto projects = services.projects;

    v1.get("/recent", [investigations, projects](RequestContext& context) {
        const auto project = projects->project(context.query("project"));
        return jsonResponse(investigations->recent(project.id));
    });

    v1.put("/recent", [investigations, projects](RequestContext& context) {
        // The project first: an unknown one fails even with a bad body.
        const auto project = projects->project(context.query("project"));
        auto items = decodeBody<std::vector<RecentItem>>(context);
        return jsonResponse(investigations->setRecent(std::move(items), project.id));
    });
}

}  // namespace tolvan
