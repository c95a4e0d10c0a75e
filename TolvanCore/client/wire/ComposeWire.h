#pragma once
// The docker compose stacks on the wire (see WireOp.h).

#include "TolvanCore/client/WireOp.h"

namespace tolvan {

struct ComposeActionRequest;
struct ComposeStatus;

namespace wire {

// Query: "root", the file root whose folder holds the stack.
inline constexpr WireOp<void, ComposeStatus> composeStacks{{"composeStacks", "GET", "/compose"}};
inline constexpr WireOp<ComposeActionRequest, ComposeStatus> composeAction{{"composeAction", "POST", "/compose/action"}};

}  // namespace wire
}  // namespace tolvan
