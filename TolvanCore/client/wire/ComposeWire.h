#pragma once
// The docker compose stacks behind file roots on the wire (see WireOp.h).

#include <string>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct ComposeActionRequest;
struct ComposeStatus;

// clang-format off
#define TOLVAN_COMPOSE_WIRE(OP, C)                                                                                   \
    /* The docker compose stack of the folder behind a file root. */                                                 \
    OP(C, plain, ComposeStatus, composeStacks, void, "GET", "/compose", ("root"), (const std::string& rootId),       \
       (rootId))                                                                                                      \
    /* Starts, stops or restarts one service; answers the stack afterwards. */                                        \
    OP(C, plain, ComposeStatus, composeAction, ComposeActionRequest, "POST", "/compose/action", (),                  \
       (const ComposeActionRequest& request), (request))
// clang-format on

namespace wire {
TOLVAN_COMPOSE_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/ComposeRoutes.cpp (see Serves).
namespace routes {
struct Compose;
void composeStacks(const Compose&, Serves<wire::composeStacks>);
void composeAction(const Compose&, Serves<wire::composeAction>);
}  // namespace routes
TOLVAN_COMPOSE_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
