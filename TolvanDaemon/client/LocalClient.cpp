#include "TolvanDaemon/client/LocalClient.h"

#include <utility>

#include "TolvanDaemon/box/DaemonServices.h"

namespace tolvan {

LocalClient::LocalClient(const DaemonServices& services, WaitStop waitStop)
    : LocalWorkspaceClient(services),
      LocalDatabaseClient(services),
      LocalDBWriteClient(services),
      LocalHistoryClient(services),
      LocalGitClient(services, std::move(waitStop)),
      LocalGitActionClient(services),
      LocalFilesClient(services),
      LocalSymbolsClient(services),
      LocalShellClient(services),
      LocalComposeClient(services) {}

}  // namespace tolvan
