#pragma once
// The docker compose stacks behind file roots.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here. The operations are
// the rows of its wire table (ComposeWire.h).

#include "TolvanCore/client/wire/ComposeWire.h"

namespace tolvan {

class TolvanComposeClient {
public:
    virtual ~TolvanComposeClient() = default;

    TOLVAN_COMPOSE_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
