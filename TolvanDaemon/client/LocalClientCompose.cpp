// LocalClient's calls on docker compose stacks: this computer's own windows,
// so no shell switch applies.

#include "TolvanDaemon/client/LocalClient.h"

#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/compose/ComposeService.h"

namespace tolvan {

ComposeStatus LocalClient::composeStacks(const std::string& rootId) {
    // The route's own refusal of an empty root, so both clients answer alike.
    return inProcess([&] {
        if (rootId.empty()) throw DaemonError::invalid("which root ? ?root=");
        return compose_->status(rootId);
    });
}

ComposeStatus LocalClient::composeAction(const ComposeActionRequest& request) {
    return inProcess([&] { return compose_->act(request); });
}

}  // namespace tolvan
