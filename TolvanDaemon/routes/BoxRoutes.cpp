#include "TolvanDaemon/routes/Routes.h"

#include "TolvanDaemon/box/DaemonServices.h"

namespace tolvan {

void registerBoxRoutes(Daemon::Listener listener, RouteGroup& v1, const DaemonServices& services) {
    if (listener != Daemon::Listener::Tcp) registerAgentRoutes(v1, services);
    registerProjectRoutes(v1, services);
    registerInvestigationRoutes(v1, services);
    registerRecentRoutes(v1, services);
    registerStorageRoutes(v1, services);
    registerSnippetRoutes(v1, services.snippets);
    registerConnectionRoutes(v1, services);
    registerHistoryRoutes(v1, services);
    registerPackRoutes(v1, services);
    registerComposeRoutes(v1, services);
    registerShellRoutes(v1, services);
    registerFileRoutes(v1, services);
    registerSymbolRoutes(v1, services);
    registerGitRoutes(v1, services);
    registerGitActionRoutes(v1, services);
}

}  // namespace tolvan
