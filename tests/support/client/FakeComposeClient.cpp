#include "tests/support/client/FakeComposeClient.h"

#include "TolvanCore/client/wire/ComposeWire.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"

namespace tolvan::testing {

ComposeStatus FakeComposeClient::composeStacks(const std::string& rootId) {
    return respond(wire::composeStacks, argList(rootId));
}

ComposeStatus FakeComposeClient::composeAction(const ComposeActionRequest& request) {
    return respond(wire::composeAction, argList(request));
}

}  // namespace tolvan::testing
