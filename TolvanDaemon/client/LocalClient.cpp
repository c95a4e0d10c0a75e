/*
 * Assembles the in-process client by handing the box's services to the client of each area; no
 * operation is carried out here.
 */
#include "TolvanDaemon/client/LocalClient.h"

#include <utility>

#include "TolvanDaemon/box/DaemonServices.h"

namespace tolvan {

// Git is initialized before Shell, so it copies waitStop before Shell moves it away.
LocalClient::LocalClient(const DaemonServices& services, WaitStop waitStop)
    : LocalWorkspaceClient(services),
      LocalDatabaseClient(services),
      LocalDBWriteClient(services),
      LocalHistoryClient(services),
      LocalGitClient(services, waitStop),
      LocalGitActionClient(services),
      LocalFilesClient(services),
      LocalSymbolsClient(services),
      LocalShellClient(services, std::move(waitStop)),
      LocalComposeClient(services) {}

}  // namespace tolvan
