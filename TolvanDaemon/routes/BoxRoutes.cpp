/*
 * Hands one route group and the shared services to the register function of each area, so that
 * every listener gets the same routes apart from the agent notices. The same project store and
 * remote-write log go to several areas, which therefore act on common state.
 */
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/routes/Routes.h"

namespace tolvan {

void registerBoxRoutes(Daemon::Listener listener, RouteGroup& v1, const DaemonServices& services) {
    // On a TCP listener the notice route is not registered at all, rather than refused in its
    // handler. A notice names its worktree by a path on this machine.
    if (listener != Daemon::Listener::Tcp) registerAgentRoutes(v1, services.signals, services.git);
    registerProjectRoutes(v1, services.projects);
    registerInvestigationRoutes(v1, services.investigations, services.projects);
    registerRecentRoutes(v1, services.investigations, services.projects);
    registerStorageRoutes(v1, services.storage);
    registerSnippetRoutes(v1, services.snippets);
    registerConnectionRoutes(v1, services.database, services.databases, services.projects, services.remoteWrites,
                             services.agentQueries);
    registerHistoryRoutes(v1, services.database);
    registerPackRoutes(v1, services.packs);
    registerComposeRoutes(v1, services.compose, services.projects, services.remoteWrites);
    registerShellRoutes(v1, services.shell, services.projects, services.remoteWrites);
    registerFileRoutes(v1, services.files, services.projects, services.remoteWrites);
    registerSymbolRoutes(v1, services.symbols);
    registerGitRoutes(v1, services.git, services.projects, services.remoteWrites, services.worktreeInsight,
                      services.files);
    registerGitActionRoutes(v1, services.git, services.projects, services.remoteWrites, services.files,
                            services.symbols);
}

}  // namespace tolvan
