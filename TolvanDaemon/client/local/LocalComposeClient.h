#pragma once
// The in-process client of docker compose stacks: this computer's own windows,
// so no shell switch applies.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanComposeClient.h"

namespace tolvan {

class ComposeService;
class DaemonServices;

class LocalComposeClient : public virtual TolvanComposeClient {
public:
    explicit LocalComposeClient(const DaemonServices& services);

    TOLVAN_COMPOSE_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    std::shared_ptr<ComposeService> compose_;
};

}  // namespace tolvan
