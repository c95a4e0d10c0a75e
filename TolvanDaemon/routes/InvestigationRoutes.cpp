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

// What the routes below stand on: the group and what registerInvestigationRoutes is given.
struct routes::Investigations {
    RouteGroup& v1;
    std::shared_ptr<InvestigationStore> investigations;
    std::shared_ptr<ProjectStore> projects;
};

void routes::investigations(const Investigations& at, Serves<wire::investigations>) {
    route(at.v1, wire::investigations,
          [investigations = at.investigations, projects = at.projects](RequestContext& context) {
              const auto project = context.query("project");
              projects->project(project);  // only to refuse an unknown project
              return investigations->summaries(project);
          });
}

void routes::createInvestigation(const Investigations& at, Serves<wire::createInvestigation>) {
    route(at.v1, wire::createInvestigation,
          [investigations = at.investigations, projects = at.projects](RequestContext&, NewInvestigation request) {
              request.project = projects->project(request.project).id;
              return investigations->create(request);
          });
}

void routes::investigation(const Investigations& at, Serves<wire::investigation>) {
    route(at.v1, wire::investigation,
          [investigations = at.investigations, projects = at.projects](RequestContext& context) {
              const Uuid id = uuidParameter(context, "id");
              const Investigation investigation = investigations->investigation(id);
              // A client polling a workspace keeps its project marked as in use.
              if (context.header("If-None-Match") && investigation.project) projects->open(*investigation.project);
              return investigationResponse(investigation, context);
          });
}

// Served by investigation's route, which answers 304 to an If-None-Match
// that still holds.
void routes::investigationRevision(const Investigations&, Serves<wire::investigationRevision>) {}

void routes::saveInvestigation(const Investigations& at, Serves<wire::saveInvestigation>) {
    route(at.v1, wire::saveInvestigation,
          [investigations = at.investigations, projects = at.projects](RequestContext& context,
                                                                       const Investigation& sent) {
              if (sent.id != uuidParameter(context, "id")) {
                  throw DaemonError::invalid("id in body does not match the path");
              }
              const auto locked = lockedFileRoots(sent, context.principal(), *projects);
              return investigations->save(sent, locked);
          });
}

void routes::deleteInvestigation(const Investigations& at, Serves<wire::deleteInvestigation>) {
    route(at.v1, wire::deleteInvestigation, [investigations = at.investigations](RequestContext& context) {
        investigations->deleteInvestigation(uuidParameter(context, "id"));
    });
}

void registerInvestigationRoutes(RouteGroup& v1, std::shared_ptr<InvestigationStore> investigations,
                                 std::shared_ptr<ProjectStore> projects) {
    const routes::Investigations at{v1, investigations, projects};
    routes::investigations(at, {});
    routes::createInvestigation(at, {});
    routes::investigation(at, {});
    routes::investigationRevision(at, {});
    routes::saveInvestigation(at, {});
    routes::deleteInvestigation(at, {});
}

}  // namespace tolvan
