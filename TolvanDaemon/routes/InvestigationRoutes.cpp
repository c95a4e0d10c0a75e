#include "TolvanCore/workspace/Investigation.h"

#include <string>

#include "TolvanCore/client/wire/WorkspaceWire.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/RouteParameters.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

// A strong tag from the revision alone, so a poll costs no digest.
std::string revisionETag(const Investigation& investigation) {
    return "\"rev-" + std::to_string(investigation.revision.value_or(0)) + "\"";
}

// 304 with the tag when the client already holds this revision (an exact
// match of the first If-None-Match value: weak tags, lists and "*" never
// match), else the record with its tag. Neither may be cached on the way.
Response investigationResponse(const Investigation& investigation, const RequestContext& context) {
    const std::string tag = revisionETag(investigation);
    Response response;
    const auto held = context.header("If-None-Match");
    if (held && *held == tag) {
        response.status = 304;
    } else {
        response = jsonResponse(investigation);
    }
    response.setHeader("ETag", tag);
    response.setHeader("Cache-Control", "no-store");
    return response;
}

}  // namespace

void registerInvestigationRoutes(RouteGroup& v1, std::shared_ptr<InvestigationStore> investigations,
                                 std::shared_ptr<ProjectStore> projects) {
    route(v1, wire::investigations, [investigations, projects](RequestContext& context) {
        const auto project = context.query("project");
        projects->project(project);  // only to refuse an unknown project
        return investigations->summaries(project);
    });

    route(v1, wire::createInvestigation, [investigations, projects](RequestContext&, NewInvestigation request) {
        request.project = projects->project(request.project).id;
        return investigations->create(request);
    });

    route(v1, wire::investigation, [investigations, projects](RequestContext& context) {
        const Uuid id = uuidParameter(context, "id");
        const Investigation investigation = investigations->investigation(id);
        // A client polling a workspace keeps its project marked as in use.
        if (context.header("If-None-Match") && investigation.project) projects->open(*investigation.project);
        return investigationResponse(investigation, context);
    });

    route(v1, wire::saveInvestigation, [investigations, projects](RequestContext& context, const Investigation& sent) {
        if (sent.id != uuidParameter(context, "id")) {
            throw DaemonError::invalid("id in body does not match the path");
        }
        const auto locked = lockedFileRoots(sent, context.principal(), *projects);
        return investigations->save(sent, locked);
    });

    route(v1, wire::deleteInvestigation, [investigations](RequestContext& context) {
        investigations->deleteInvestigation(uuidParameter(context, "id"));
    });
}

}  // namespace tolvan
