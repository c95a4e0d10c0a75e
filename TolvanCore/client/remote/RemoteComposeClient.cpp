/*
 * Defines the compose operations of RemoteComposeClient from the wire table, with the headers of
 * the records they send and decode.
 */
#include "TolvanCore/client/remote/RemoteComposeClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/client/wire/ComposeWire.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"

namespace tolvan {

TOLVAN_COMPOSE_WIRE(TOLVAN_WIRE_REMOTE, RemoteComposeClient)

}  // namespace tolvan
