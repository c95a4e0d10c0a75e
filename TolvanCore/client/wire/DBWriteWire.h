#pragma once
// Row edits written to one database, on the wire (see WireOp.h).

#include <string>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct WriteRequest;
struct WriteResult;

// clang-format off
#define TOLVAN_DBWRITE_WIRE(OP, C)                                                                                   \
    OP(C, plain, WriteResult, writeRows, WriteRequest, "POST", "/db/:id/write", (),                                  \
       (const std::string& connectionId, const WriteRequest& request), (connectionId, request))
// clang-format on

namespace wire {
TOLVAN_DBWRITE_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/DatabaseRoutes.cpp (see Serves).
namespace routes {
struct Connections;
void writeRows(const Connections&, Serves<wire::writeRows>);
}  // namespace routes
TOLVAN_DBWRITE_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
