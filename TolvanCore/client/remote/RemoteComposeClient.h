#pragma once
// The remote client of compose stacks: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanComposeClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteComposeClient : public virtual TolvanComposeClient {
public:
    explicit RemoteComposeClient(RemoteConnection& box) : box_(box) {}

    ComposeStatus composeStacks(const std::string& rootId) override;
    ComposeStatus composeAction(const ComposeActionRequest& request) override;

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
