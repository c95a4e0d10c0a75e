/*
 * Defines the row edit operations of RemoteDBWriteClient from the wire table, with the headers of
 * the records they exchange.
 */
#include "TolvanCore/client/remote/RemoteDBWriteClient.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"

namespace tolvan {

TOLVAN_DBWRITE_WIRE(TOLVAN_WIRE_REMOTE, RemoteDBWriteClient)

}  // namespace tolvan
