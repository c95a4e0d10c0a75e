/*
 * Answers the status of a root's compose stacks and runs compose actions on them, both through the
 * one ComposeService. The caller decides the road: this computer reaches the service directly,
 * while others must first pass the remote-shell check for the root. An action from elsewhere also
 * runs inside a RemoteGate that holds the remote-write log.
 */
#include <string>

#include "TolvanCore/client/wire/ComposeWire.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanDaemon/compose/ComposeService.h"
#include "TolvanDaemon/http/Principal.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/RemoteGate.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/ShellGate.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

bool isAgent(const std::optional<Principal>& principal) {
    // A request without a principal does not count as an agent.
    return principal && principal->kind == Principal::Kind::Agent;
}

}  // namespace

// What the routes below stand on: the group and what registerComposeRoutes is given.
struct routes::Compose {
    RouteGroup& v1;
    std::shared_ptr<ComposeService> compose;
    std::shared_ptr<ProjectStore> projects;
    std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> log;
};

void routes::composeStacks(const Compose& at, Serves<wire::composeStacks>) {
    // The handler copies the shared pointers it needs, because the struct is a local of
    // registerComposeRoutes and is gone when requests arrive.
    route(at.v1, wire::composeStacks, [compose = at.compose, projects = at.projects](RequestContext& context) {
        // A missing root and an empty one are refused alike.
        const std::string root = context.query("root").value_or("");
        if (root.empty()) throw DaemonError::invalid("which root ? ?root=");
        if (isAgent(context.principal())) throw DaemonError::forbidden("the compose stack is not on the agent socket");
        // Reading is not logged; the status answers for the root as asked.
        if (!isThisComputer(context.principal())) refuseWithoutRemoteShell(*projects, root);
        return compose->status(root);
    });
}

void routes::composeAction(const Compose& at, Serves<wire::composeAction>) {
    route(at.v1, wire::composeAction,
          [compose = at.compose, projects = at.projects, log = at.log](RequestContext& context) {
              const auto request = decodeBody<ComposeActionRequest>(context);
              if (isThisComputer(context.principal())) return compose->act(request);
              const RemoteGate gate{
                  .log = log,
                  .from = context.origin(),
                  .action = "compose " + std::string(composeVerbName(request.verb)) + " " + request.service,
                  .checkout = request.root};
              return gate.run([&] {
                  // Checked inside the gate's function, not before it, so a refusal passes through
                  // the gate just as a failed action does. Moved out, it would bypass the gate
                  // that carries the log, the origin and the action text.
                  requireRemoteShell(*projects, request.root);
                  return compose->act(request);
              });
          });
}

void registerComposeRoutes(RouteGroup& v1, std::shared_ptr<ComposeService> compose,
                           std::shared_ptr<ProjectStore> projects,
                           std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> log) {
    const routes::Compose at{v1, compose, projects, log};
    routes::composeStacks(at, {});
    routes::composeAction(at, {});
}

}  // namespace tolvan
