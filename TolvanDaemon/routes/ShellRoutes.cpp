// The shell routes: start a run, long-poll its output, stop it, and list
// recent commands. This computer (the admin socket) runs and follows its own
// runs ungated; any other caller passes the shell gate of the run's root, and
// its starts are logged as writes from other devices.

#include <charconv>
#include <chrono>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/ShellWire.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanDaemon/http/Principal.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/RemoteGate.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/ShellGate.h"
#include "TolvanDaemon/routes/WireRoutes.h"
#include "TolvanDaemon/shell/ShellService.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

// A query item as a whole number; absent or anything else is `fallback`.
std::int64_t shellQueryNumber(const RequestContext& context, std::string_view name, std::int64_t fallback) {
    const std::optional<std::string> text = context.query(name);
    if (!text) return fallback;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || stop != end) return fallback;
    return value;
}

Uuid shellRunId(const RequestContext& context) {
    if (auto id = Uuid::parse(context.pathParam("id"))) return *id;
    throw DaemonError::invalid("not a run id");
}

// Who owns a run a caller starts: a device by its id, anyone else but this
// computer by its origin; this computer's runs have no owner.
std::optional<std::string> shellRunOwner(const RequestContext& context) {
    const auto& principal = context.principal();
    if (isThisComputer(principal)) return std::nullopt;
    if (principal && principal->isDevice()) return principal->id;
    return context.origin();
}

// A run of a root whose project keeps shell commands from other devices
// is not theirs to follow or stop; an unknown run passes (and is not found).
void gateExistingShellRun(const RequestContext& context, ShellService& shell, ProjectStore& projects, const Uuid& id) {
    if (isThisComputer(context.principal())) return;
    if (const std::optional<std::string> root = shell.runRoot(id)) refuseWithoutRemoteShell(projects, *root);
}

std::vector<std::string> shellRootsParameter(const RequestContext& context) {
    std::vector<std::string> roots;
    const std::string text = context.query("roots").value_or("");
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        if (comma > from) roots.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return roots;
}

}  // namespace

// What the routes below stand on: the group and what registerShellRoutes is given.
struct routes::Shell {
    RouteGroup& v1;
    std::shared_ptr<ShellService> shell;
    std::shared_ptr<ProjectStore> projects;
    std::shared_ptr<RemoteWriteLog> remoteWrites;
};

void routes::startShellRun(const Shell& at, Serves<wire::startShellRun>) {
    route(at.v1, wire::startShellRun,
          [shell = at.shell, projects = at.projects, remoteWrites = at.remoteWrites](RequestContext& context) {
              const auto request = decodeBody<ShellRunRequest>(context);
              if (isThisComputer(context.principal())) return jsonResponse(shell->start(request, std::nullopt).status);
              const RemoteGate gate{
                  .log = remoteWrites, .from = context.origin(), .action = "shell command", .checkout = request.root};
              return jsonResponse(gate.run([&] {
                  requireRemoteShell(*projects, request.root);
                  return shell->start(request, shellRunOwner(context)).status;
              }));
          });
}

void routes::pollShellRun(const Shell& at, Serves<wire::pollShellRun>) {
    route(
        at.v1, wire::pollShellRun,
        [shell = at.shell, projects = at.projects](RequestContext& context) {
            const Uuid id = shellRunId(context);
            gateExistingShellRun(context, *shell, *projects, id);
            const std::int64_t after = shellQueryNumber(context, "after", 0);
            const auto deadline = context.firstRunAt() +
                                  ShellService::waitOf(std::chrono::milliseconds{shellQueryNumber(context, "wait", 0)});
            return heldAnswer(context, [&] { return shell->look(id, after, deadline, context.stopToken()); });
        },
        RouteRuns::Waits);
}

void routes::shellRecent(const Shell& at, Serves<wire::shellRecent>) {
    route(at.v1, wire::shellRecent, [shell = at.shell, projects = at.projects](RequestContext& context) {
        std::vector<std::string> roots = shellRootsParameter(context);
        if (!isThisComputer(context.principal()))
            std::erase_if(roots, [&](const std::string& root) { return !allowsRemoteShell(*projects, root); });
        return shell->recent(roots);
    });
}

void routes::stopShellRun(const Shell& at, Serves<wire::stopShellRun>) {
    route(at.v1, wire::stopShellRun, [shell = at.shell, projects = at.projects](RequestContext& context) {
        const Uuid id = shellRunId(context);
        gateExistingShellRun(context, *shell, *projects, id);
        shell->cancel(id);
    });
}

void registerShellRoutes(RouteGroup& v1, std::shared_ptr<ShellService> shell, std::shared_ptr<ProjectStore> projects,
                         std::shared_ptr<RemoteWriteLog> remoteWrites) {
    const routes::Shell at{v1, shell, projects, remoteWrites};
    routes::startShellRun(at, {});
    routes::pollShellRun(at, {});
    routes::shellRecent(at, {});
    routes::stopShellRun(at, {});
}

}  // namespace tolvan
