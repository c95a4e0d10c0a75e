#pragma once
// The in-process client of docker compose stacks: this computer's own windows,
// so no shell switch applies. Both operations are answered through the box's
// own routes (see RoutedCalls.h): a stack's status and an action are small
// records, and the routes already answer this computer without the gates
// other devices pass.
// A plain value over shared services, like LocalClient.

#include "TolvanCore/client/TolvanComposeClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

class DaemonServices;

TOLVAN_ROUTED_CLIENT(RoutedComposeClient, TolvanComposeClient, TOLVAN_COMPOSE_WIRE)

class LocalComposeClient : public RoutedComposeClient {
public:
    explicit LocalComposeClient(const DaemonServices& services) : RoutedComposeClient(services) {}
};

}  // namespace tolvan
