#pragma once
// The client family carried out in the same process: each operation calls the
// box's service directly, or the box's own route where an area writes no call
// of its own (RoutedCalls), with no HTTP, no middleware, no request limit and
// no gate for other devices or agents, acting as this computer itself. A failing
// service's error is turned into the APIError the box's route would answer,
// and an operation whose service this build does not have fails as a box
// without that route answers a RemoteClient, so a caller cannot tell the two
// clients apart.
//
// Built from the in-process client of each area (LocalGitClient, ...), each
// holding the services it calls. A plain value over shared services: copies
// share them, it keeps no state of its own and has nothing to open or close. Thread-safe: calls may overlap;
// each service serializes its own state. Operations that take several steps
// (resolve a project, then read) are not atomic as a whole.

#include <functional>
#include <stop_token>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanDaemon/client/local/LocalComposeClient.h"
#include "TolvanDaemon/client/local/LocalDBWriteClient.h"
#include "TolvanDaemon/client/local/LocalDatabaseClient.h"
#include "TolvanDaemon/client/local/LocalFilesClient.h"
#include "TolvanDaemon/client/local/LocalGitActionClient.h"
#include "TolvanDaemon/client/local/LocalGitClient.h"
#include "TolvanDaemon/client/local/LocalHistoryClient.h"
#include "TolvanDaemon/client/local/LocalShellClient.h"
#include "TolvanDaemon/client/local/LocalSymbolsClient.h"
#include "TolvanDaemon/client/local/LocalWorkspaceClient.h"

namespace tolvan {

class DaemonServices;

class LocalClient final : public TolvanClient,
                          public LocalWorkspaceClient,
                          public LocalDatabaseClient,
                          public LocalDBWriteClient,
                          public LocalHistoryClient,
                          public LocalGitClient,
                          public LocalGitActionClient,
                          public LocalFilesClient,
                          public LocalSymbolsClient,
                          public LocalShellClient,
                          public LocalComposeClient {
public:
    // What ends the client's long waits early (the change feed's and the
    // shell output polls'): asked at every call, so the owner can end the
    // waits of the calls running now and let later ones wait again. None:
    // they wait their time out.
    using WaitStop = LocalGitClient::WaitStop;

    explicit LocalClient(const DaemonServices& services, WaitStop waitStop = {});
};

}  // namespace tolvan
