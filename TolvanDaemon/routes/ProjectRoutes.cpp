#include "TolvanCore/workspace/Project.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WorkspaceWire.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

// What the routes below stand on: the group and what registerProjectRoutes is given.
struct routes::Projects {
    RouteGroup& v1;
    std::shared_ptr<ProjectStore> projects;
};

void routes::projects(const Projects& at, Serves<wire::projects>) {
    // The list is read far more often than it changes: its encoded form is
    // kept until the store hands out a new list. The store keeps its list in
    // memory (after one read of its small file), so the route answers at once.
    struct Encoded {
        std::mutex mutex;
        std::shared_ptr<const std::vector<Project>> list;
        std::string body;
    };
    auto encoded = std::make_shared<Encoded>();
    route(
        at.v1, wire::projects,
        [projects = at.projects, encoded](RequestContext&) {
            const auto list = projects->sortedList();
            Response response;
            response.headers.emplace_back("Content-Type", "application/json");
            {
                std::lock_guard lock(encoded->mutex);
                if (encoded->list == list) {
                    response.body = encoded->body;
                    return response;
                }
            }
            response = jsonResponse(*list);
            std::lock_guard lock(encoded->mutex);
            encoded->list = list;
            encoded->body = response.body;
            return response;
        },
        RouteRuns::AtOnce);
}

void routes::saveProject(const Projects& at, Serves<wire::saveProject>) {
    route(at.v1, wire::saveProject, [projects = at.projects](RequestContext& context, const Project& sent) {
        if (sent.id != context.pathParam("id")) throw DaemonError::invalid("id in body does not match the path");
        return projects->save(sent, isThisComputer(context.principal()));
    });
}

void routes::deleteProject(const Projects& at, Serves<wire::deleteProject>) {
    route(at.v1, wire::deleteProject, [projects = at.projects](RequestContext& context) {
        requireThisComputer(context.principal(),
                            "projects can only be deleted on the computer: it drops the project's recent");
        projects->remove(context.pathParam("id"));
    });
}

void registerProjectRoutes(RouteGroup& v1, std::shared_ptr<ProjectStore> projects) {
    const routes::Projects at{v1, projects};
    routes::projects(at, {});
    routes::saveProject(at, {});
    routes::deleteProject(at, {});
}

}  // namespace tolvan
