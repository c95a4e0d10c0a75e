#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanComposeClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeComposeClient : public virtual TolvanComposeClient, public virtual FakeScript {
public:
    TOLVAN_COMPOSE_WIRE(TOLVAN_WIRE_OVERRIDE, _)
};

}  // namespace tolvan::testing
