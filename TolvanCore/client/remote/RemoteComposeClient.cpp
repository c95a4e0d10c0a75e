#include "TolvanCore/client/remote/RemoteComposeClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/client/wire/ComposeWire.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"

namespace tolvan {

ComposeStatus RemoteComposeClient::composeStacks(const std::string& rootId) {
    return box_.call(wire::composeStacks, {}, RemoteConnection::QueryItems{{"root", rootId}});
}

ComposeStatus RemoteComposeClient::composeAction(const ComposeActionRequest& request) {
    return box_.call(wire::composeAction, request);
}

}  // namespace tolvan
