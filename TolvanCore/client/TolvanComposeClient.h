#pragma once
// The docker compose stacks behind file roots.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <string>

namespace tolvan {

struct ComposeStatus;
struct ComposeActionRequest;

class TolvanComposeClient {
public:
    virtual ~TolvanComposeClient() = default;

    // The docker compose stack of the folder behind a file root.
    virtual ComposeStatus composeStacks(const std::string& rootId) = 0;
    // Starts, stops or restarts one service; answers the stack afterwards.
    virtual ComposeStatus composeAction(const ComposeActionRequest& request) = 0;
};

}  // namespace tolvan
