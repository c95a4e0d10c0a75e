/*
 * Answers the compose operations by calling the compose service directly, with failures turned
 * into an APIError.
 */
#include "TolvanDaemon/client/local/LocalComposeClient.h"

#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/compose/ComposeService.h"

namespace tolvan {

LocalComposeClient::LocalComposeClient(const DaemonServices& services) : compose_(services.compose) {}

ComposeStatus LocalComposeClient::composeStacks(const std::string& rootId) {
    // The route's own refusal of an empty root, so both clients answer alike.
    return inProcess([&] {
        // Thrown inside the lambda so that inProcess converts it like a failure of the service
        // itself; an empty root never reaches status.
        if (rootId.empty()) throw DaemonError::invalid("which root ? ?root=");
        return compose_->status(rootId);
    });
}

ComposeStatus LocalComposeClient::composeAction(const ComposeActionRequest& request) {
    // The request is not checked here, so any refusal comes from the service.
    return inProcess([&] { return compose_->act(request); });
}

}  // namespace tolvan
