#include <string>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/RouteParameters.h"
#include "TolvanDaemon/routes/Routes.h"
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
    v1.get("/investigations", [investigations, projects](RequestContext& context) {
        const auto project = context.query("project");
        projects->project(project);  // only to refuse an unknown project
        return jsonResponse(investigations->summaries(project));
    });

    v1.post("/investigations", [investigations, projects](RequestContext& context) {
        auto request = decodeBody<NewInvestigation>(context);
        request.project = projects->project(request.project).id;
        return jsonResponse(investigations->create(request));
    });

    v1.get("/investigations/:id", [investigations, projects](RequestContext& context) {
        const Uuid id = uuidParameter(context, "id");
        const Investigation investigation = investigations->investigation(id);
        // A client polling a workspace keeps its project marked as in use.
        if (context.header("If-None-Match") && investigation.project) projects->open(*investigation.project);
        return investigationResponse(investigation, context);
    });

    v1.put("/investigations/:id", [investigations, projects](RequestContext& context) {
        const auto sent = decodeBody<Investigation>(context);
        if (sent.id != uuidParameter(context, "id")) {
            throw DaemonError::invalid("id in body does not match the path");
        }
        const auto locked = lockedFileRoots(sent, context.principal(), *projects);
        return jsonResponse(investigations->save(sent, locked));
    });

    v1.del("/investigations/:id", [investigations](RequestContext& context) {
        investigations->deleteInvestigation(uuidParameter(context, "id"));
        return Response{.status = 204};
    });
}

}  // namespace tolvan
