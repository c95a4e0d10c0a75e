/*
 * Expands the compose wire table with TOLVAN_WIRE_FAKE, where the header expands it with
 * TOLVAN_WIRE_OVERRIDE.
 */
#include "tests/support/client/FakeComposeClient.h"

#include "TolvanCore/client/wire/ComposeWire.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"

namespace tolvan::testing {

TOLVAN_COMPOSE_WIRE(TOLVAN_WIRE_FAKE, FakeComposeClient)

}  // namespace tolvan::testing
